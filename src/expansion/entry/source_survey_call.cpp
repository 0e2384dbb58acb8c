#include "expansion/entry/entry_failure.h"
#include "expansion/expansion.h"
#include "expansion/run/open_database.h"
#include "expansion/run/shared_file_check.h"
#include "expansion/run/source_survey.h"
#include "rconsole/rconsole.h"

#include <cstdint>
#include <list>
#include <string>

namespace {

bool is_name(SEXP value) {
    return TYPEOF(value) == STRSXP && Rf_length(value) == 1 && STRING_ELT(value, 0) != NA_STRING;
}

// The survey's counts in plain memory, for the R list made after the survey's
// C++ objects are gone.
struct plain_counts {
    double positions = 0;
    double source_rows = 0;
    double null_bound_rows = 0;
    double fractional_bound_rows = 0;
    char first_fractional_id[message_size] = "";
    char first_fractional_text[message_size] = "";
};

SEXP text_or_na(const char* text, bool present) {
    return Rf_ScalarString(present ? Rf_mkCharCE(text, CE_UTF8) : NA_STRING);
}

SEXP named_list(const char* const* names, int count) {
    SEXP list = Rf_protect(Rf_allocVector(VECSXP, count));
    SEXP list_names = Rf_protect(Rf_allocVector(STRSXP, count));
    for (int i = 0; i < count; ++i) SET_STRING_ELT(list_names, i, Rf_mkCharCE(names[i], CE_UTF8));
    Rf_setAttrib(list, R_NamesSymbol, list_names);
    Rf_unprotect(2);
    return list;
}

}  // namespace

// The names arrive in UTF-8 (the R function sees to it). The copy column
// counts go straight into R vectors allocated before the survey, so that no
// C++ object is alive when R allocates or raises.
extern "C" SEXP source_survey(SEXP pDbPath, SEXP pSourceTable, SEXP pBeginCol, SEXP pEndCol,
                              SEXP pCopyCol) {
    if (!is_name(pDbPath) || !is_name(pSourceTable) || !is_name(pBeginCol) || !is_name(pEndCol)) {
        Rf_error("%s", "the database path, source table and range columns must be single strings");
    }
    if (TYPEOF(pCopyCol) != STRSXP) Rf_error("%s", "copy_cols must be a character vector");
    const R_xlen_t copy_count = Rf_xlength(pCopyCol);
    SEXP blob_values = Rf_protect(Rf_allocVector(REALSXP, copy_count));
    SEXP rounded_values = Rf_protect(Rf_allocVector(REALSXP, copy_count));
    Rf_setAttrib(blob_values, R_NamesSymbol, pCopyCol);
    Rf_setAttrib(rounded_values, R_NamesSymbol, pCopyCol);
    r_take_interrupt();

    plain_counts plain;
    const entry_failure failure = catch_failure([&] {
        std::list<std::string> copy_cols;
        for (R_xlen_t i = 0; i < copy_count; ++i) copy_cols.push_back(R_CHAR(STRING_ELT(pCopyCol, i)));
        // Opening and closing the file would drop another SQLite library's locks.
        check_file_not_shared(R_CHAR(STRING_ELT(pDbPath, 0)));
        basic_rostream<char, std::char_traits<char> > log_stream;
        sqlite::sqlite_con con(R_CHAR(STRING_ELT(pDbPath, 0)), log_stream, 0);
        open_database(con, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
        const source_survey_counts counts =
            survey_source(con, R_CHAR(STRING_ELT(pSourceTable, 0)),
                          R_CHAR(STRING_ELT(pBeginCol, 0)),
                          R_CHAR(STRING_ELT(pEndCol, 0)), copy_cols);
        con.close();
        plain.positions = counts.positions;
        plain.source_rows = static_cast<double>(counts.source_rows);
        plain.null_bound_rows = static_cast<double>(counts.null_bound_rows);
        plain.fractional_bound_rows = static_cast<double>(counts.fractional_bound_rows);
        copy_message(plain.first_fractional_id, counts.first_fractional_id.c_str());
        copy_message(plain.first_fractional_text, counts.first_fractional_text.c_str());
        for (R_xlen_t i = 0; i < copy_count; ++i) {
            REAL(blob_values)[i] = static_cast<double>(counts.copy_columns[i].blob_values);
            REAL(rounded_values)[i] = static_cast<double>(counts.copy_columns[i].rounded_values);
        }
    });
    raise_failure(failure);

    static const char* const names[] = {"positions",
                                        "source_rows",
                                        "null_bound_rows",
                                        "fractional_bound_rows",
                                        "first_fractional_id",
                                        "first_fractional_text",
                                        "blob_values",
                                        "rounded_values"};
    SEXP result = Rf_protect(named_list(names, 8));
    SET_VECTOR_ELT(result, 0, Rf_ScalarReal(plain.positions));
    SET_VECTOR_ELT(result, 1, Rf_ScalarReal(plain.source_rows));
    SET_VECTOR_ELT(result, 2, Rf_ScalarReal(plain.null_bound_rows));
    SET_VECTOR_ELT(result, 3, Rf_ScalarReal(plain.fractional_bound_rows));
    const bool fractional = plain.fractional_bound_rows > 0;
    SET_VECTOR_ELT(result, 4, text_or_na(plain.first_fractional_id, fractional));
    SET_VECTOR_ELT(result, 5, text_or_na(plain.first_fractional_text, fractional));
    SET_VECTOR_ELT(result, 6, blob_values);
    SET_VECTOR_ELT(result, 7, rounded_values);
    Rf_unprotect(3);
    return result;
}
