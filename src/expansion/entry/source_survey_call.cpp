/*
 * Surveys a source table for R and returns the counts as a named list. The arguments are checked
 * first, then the vectors for the column counts are allocated and protected. The survey runs
 * inside a guarded body that opens the file, makes the pass and copies its results into plain
 * memory and those vectors. Only after that body has ended is a failure raised or the list put
 * together.
 */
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

// NA needs its own test: R_CHAR(NA_STRING) is the text "NA", which would otherwise pass for a real
// name.
bool is_name(SEXP value) {
    return TYPEOF(value) == STRSXP && Rf_length(value) == 1 && STRING_ELT(value, 0) != NA_STRING;
}

// The survey's counts in plain memory, for the R list made after the survey's
// C++ objects are gone.
struct plain_counts {
    // The counts are doubles because R's integers end at 2147483647; a double holds whole numbers
    // exactly up to 2^53.
    double positions = 0;
    double source_rows = 0;
    double null_bound_rows = 0;
    double inverted_range_rows = 0;
    double fractional_bound_rows = 0;
    // Fixed arrays instead of std::string, since a longjmp out of a later R allocation would skip
    // a string's destructor.
    char first_fractional_id[message_size] = "";
    char first_fractional_text[message_size] = "";
};

// Gives NA, not an empty string, when there is no text to report.
SEXP text_or_na(const char* text, bool present) {
    return Rf_ScalarString(present ? Rf_mkCharCE(text, CE_UTF8) : NA_STRING);
}

// One count per column, named after the columns, filled by the survey.
SEXP counts_vector(SEXP columns) {
    // Rf_allocVector leaves the numbers unset, so each element must be written before the vector
    // is handed to R. The result comes back unprotected; the caller has to protect it before the
    // next allocation.
    SEXP counts = Rf_protect(Rf_allocVector(REALSXP, Rf_xlength(columns)));
    Rf_setAttrib(counts, R_NamesSymbol, columns);
    Rf_unprotect(1);
    return counts;
}

// The names array has no end mark, so count must not exceed its length. The list is returned
// unprotected.
SEXP named_list(const char* const* names, int count) {
    SEXP list = Rf_protect(Rf_allocVector(VECSXP, count));
    SEXP list_names = Rf_protect(Rf_allocVector(STRSXP, count));
    for (int i = 0; i < count; ++i) SET_STRING_ELT(list_names, i, Rf_mkCharCE(names[i], CE_UTF8));
    Rf_setAttrib(list, R_NamesSymbol, list_names);
    Rf_unprotect(2);
    return list;
}

}  // namespace

// The names arrive in UTF-8 (the R function sees to it). The column counts go
// straight into R vectors allocated before the survey, so that no
// C++ object is alive when R allocates or raises.
extern "C" SEXP source_survey(SEXP pDbPath, SEXP pSourceTable, SEXP pBeginCol, SEXP pEndCol,
                              SEXP pCopyCol, SEXP pExpCol) {
    // The names are checked before anything is allocated or opened, and before the first R_CHAR,
    // which needs a character element.
    if (!is_name(pDbPath) || !is_name(pSourceTable) || !is_name(pBeginCol) || !is_name(pEndCol)) {
        Rf_error("%s", "the database path, source table and range columns must be single strings");
    }
    if (TYPEOF(pCopyCol) != STRSXP) Rf_error("%s", "copy_cols must be a character vector");
    if (TYPEOF(pExpCol) != STRSXP) Rf_error("%s", "exp_cols must be a character vector");
    const R_xlen_t copy_count = Rf_xlength(pCopyCol);
    const R_xlen_t exp_count = Rf_xlength(pExpCol);
    SEXP blob_values = Rf_protect(counts_vector(pCopyCol));
    SEXP rounded_values = Rf_protect(counts_vector(pCopyCol));
    SEXP infinite_values = Rf_protect(counts_vector(pCopyCol));
    SEXP nul_values = Rf_protect(counts_vector(pCopyCol));
    SEXP rounded_expansion_values = Rf_protect(counts_vector(pExpCol));
    r_take_interrupt();

    // Declared outside the body, so that the results outlive the survey's objects.
    plain_counts plain;
    // A C++ exception must not cross into R, which called this routine through its C interface;
    // catch_failure turns it into a value to be raised later.
    const entry_failure failure = catch_failure([&] {
        run_params params;
        params.db_path = R_CHAR(STRING_ELT(pDbPath, 0));
        params.source_table = R_CHAR(STRING_ELT(pSourceTable, 0));
        params.begin_col = R_CHAR(STRING_ELT(pBeginCol, 0));
        params.end_col = R_CHAR(STRING_ELT(pEndCol, 0));
        // The order of the columns is kept, because the findings are matched to them by index
        // below.
        for (R_xlen_t i = 0; i < copy_count; ++i) {
            params.copy_cols.push_back(R_CHAR(STRING_ELT(pCopyCol, i)));
        }
        for (R_xlen_t i = 0; i < exp_count; ++i) {
            params.exp_cols.push_back(R_CHAR(STRING_ELT(pExpCol, i)));
        }
        // Opening and closing the file would drop another SQLite library's locks.
        check_file_not_shared(params.db_path);
        // Declared before the connection that is given it, so that it is destroyed after the
        // connection.
        basic_rostream<char, std::char_traits<char> > log_stream;
        sqlite::sqlite_con con(params.db_path, log_stream, 0);
        // Opened read-only, so SQLite neither creates a missing file nor changes an existing one.
        // NOMUTEX leaves out the connection's own locking, so only one thread at a time may use
        // it.
        open_database(con, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
        const source_survey_counts counts = survey_source(con, params);
        con.close();
        plain.positions = counts.positions;
        plain.source_rows = static_cast<double>(counts.source_rows);
        plain.null_bound_rows = static_cast<double>(counts.null_bound_rows);
        const run_findings& findings = counts.findings;
        plain.inverted_range_rows = static_cast<double>(findings.inverted_range_rows);
        plain.fractional_bound_rows = static_cast<double>(findings.fractional_bound_rows);
        // The findings end with the body, so their texts are copied, not pointed to.
        copy_message(plain.first_fractional_id, findings.first_fractional_id.c_str());
        copy_message(plain.first_fractional_text, findings.first_fractional_text.c_str());
        for (R_xlen_t i = 0; i < copy_count; ++i) {
            const copy_column_findings& column = findings.copy_columns[i];
            REAL(blob_values)[i] = static_cast<double>(column.blob_values);
            REAL(rounded_values)[i] = static_cast<double>(column.rounded_values);
            REAL(infinite_values)[i] = static_cast<double>(column.infinite_values);
            REAL(nul_values)[i] = static_cast<double>(column.nul_values);
        }
        for (R_xlen_t i = 0; i < exp_count; ++i) {
            REAL(rounded_expansion_values)[i] =
                static_cast<double>(findings.expansion_columns[i].rounded_values);
        }
    });
    // Has to come before the list is made: after a failure the column vectors may still hold unset
    // numbers.
    raise_failure(failure);

    // The order is tied to the indices in the SET_VECTOR_ELT calls below, and the length to the 12
    // passed to named_list; a new entry changes all three.
    static const char* const names[] = {"positions",
                                        "source_rows",
                                        "null_bound_rows",
                                        "inverted_range_rows",
                                        "fractional_bound_rows",
                                        "first_fractional_id",
                                        "first_fractional_text",
                                        "blob_values",
                                        "rounded_values",
                                        "infinite_values",
                                        "nul_values",
                                        "rounded_expansion_values"};
    SEXP result = Rf_protect(named_list(names, 12));
    SET_VECTOR_ELT(result, 0, Rf_ScalarReal(plain.positions));
    SET_VECTOR_ELT(result, 1, Rf_ScalarReal(plain.source_rows));
    SET_VECTOR_ELT(result, 2, Rf_ScalarReal(plain.null_bound_rows));
    SET_VECTOR_ELT(result, 3, Rf_ScalarReal(plain.inverted_range_rows));
    SET_VECTOR_ELT(result, 4, Rf_ScalarReal(plain.fractional_bound_rows));
    // With no fractional bound both example texts become NA, which tells "none found" apart from
    // an empty text.
    const bool fractional = plain.fractional_bound_rows > 0;
    SET_VECTOR_ELT(result, 5, text_or_na(plain.first_fractional_id, fractional));
    SET_VECTOR_ELT(result, 6, text_or_na(plain.first_fractional_text, fractional));
    SET_VECTOR_ELT(result, 7, blob_values);
    SET_VECTOR_ELT(result, 8, rounded_values);
    SET_VECTOR_ELT(result, 9, infinite_values);
    SET_VECTOR_ELT(result, 10, nul_values);
    SET_VECTOR_ELT(result, 11, rounded_expansion_values);
    // Six stands for the five column vectors and the list. The scalars need no protection of their
    // own, as each goes straight into the protected list.
    Rf_unprotect(6);
    return result;
}
