#include "expansion/expansion.h"

#include "r_api.h"

#include <R_ext/Rdynload.h>
#include <sqlite3.h>

// Through void (*)(), the one function type that GCC lets stand for any other.
template <class F>
DL_FUNC routine(F* function) {
    return reinterpret_cast<DL_FUNC>(reinterpret_cast<void (*)()>(function));
}

// The version of the SQLite library loaded, which may be older than the
// headers the package was built with; R/onload.R refuses one too old.
static SEXP sqlite_library_version() { return Rf_ScalarInteger(sqlite3_libversion_number()); }

static const R_CallMethodDef call_methods[] = {
    {"expand_table", routine(&expand_table), 5},
    {"expand_table_with", routine(&expand_table_with), 10},
    {"source_columns", routine(&source_columns), 3},
    {"source_survey", routine(&source_survey), 6},
    {"expansion_size", routine(&expansion_size), 2},
    {"sqlite_library_version", routine(&sqlite_library_version), 0},
    {nullptr, nullptr, 0},
};

extern "C" void R_init_quorvane(DllInfo* dll) {
    R_registerRoutines(dll, nullptr, call_methods, nullptr, nullptr);
    R_useDynamicSymbols(dll, FALSE);
}
