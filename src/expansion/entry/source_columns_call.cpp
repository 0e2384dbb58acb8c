#include "expansion/entry/call_arguments.h"
#include "expansion/entry/entry_failure.h"
#include "expansion/expansion.h"
#include "expansion/entry/source_layout.h"

namespace {

SEXP strings(const std::vector<std::string>& texts) {
    SEXP vector = Rf_protect(Rf_allocVector(STRSXP, static_cast<R_xlen_t>(texts.size())));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SET_STRING_ELT(vector, static_cast<R_xlen_t>(i), Rf_mkCharCE(texts[i].c_str(), CE_UTF8));
    }
    Rf_unprotect(1);
    return vector;
}

}  // namespace

// As in expand_table: the reading's C++ objects live inside the body, the R
// error (a condition with classes, for the R function) is raised from plain
// memory after it, and R objects are made only once the reading has succeeded
// and its connection is closed.
extern "C" SEXP source_columns(SEXP pDbPath, SEXP pSourceTable, SEXP pLockWait) {
    if (TYPEOF(pDbPath) != STRSXP || Rf_length(pDbPath) != 1 || TYPEOF(pSourceTable) != STRSXP ||
        Rf_length(pSourceTable) != 1) {
        Rf_error("%s", "source_columns: pDbPath and pSourceTable must be single strings!");
    }
    if (!is_seconds(pLockWait)) {
        Rf_error("%s", "source_columns: pLockWait must be a number of seconds, zero or more!");
    }
    const std::int64_t lock_wait_ms = milliseconds(REAL(pLockWait)[0]);
    // Empty until the reading succeeds, so the error below skips no allocation.
    source_layout layout;
    const entry_failure failure = catch_failure([&] {
        layout = read_source_layout(R_CHAR(STRING_ELT(pDbPath, 0)),
                                    R_CHAR(STRING_ELT(pSourceTable, 0)), lock_wait_ms);
    });
    raise_failure(failure, true);

    const char* names[] = {"file", "tables", "columns", "types", ""};
    SEXP result = Rf_protect(Rf_mkNamed(VECSXP, names));
    SET_VECTOR_ELT(result, 0, Rf_ScalarString(Rf_mkCharCE(layout.file.c_str(), CE_UTF8)));
    SET_VECTOR_ELT(result, 1, strings(layout.tables));
    SET_VECTOR_ELT(result, 2, strings(layout.columns));
    SET_VECTOR_ELT(result, 3, strings(layout.types));
    Rf_unprotect(1);
    return result;
}
