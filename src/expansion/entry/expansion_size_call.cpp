#include "expansion/entry/call_arguments.h"
#include "expansion/entry/entry_failure.h"
#include "expansion/entry/r_condition.h"
#include "expansion/expansion.h"
#include "expansion/run/calendar_check.h"
#include "expansion/run/open_database.h"
#include "expansion/run/shared_file_check.h"
#include "expansion/run/source_survey.h"
#include "expansion/source/source_row_reader.h"
#include "rconsole/rconsole.h"

namespace {

const char* const size_names[] = {"source_rows",     "output_rows", "null_bound_rows",
                                  "inverted_rows",   "empty_rows",  "outside_window_rows"};
constexpr int size_count = 6;

// The counts of one pass, as expand_table() with the same range arguments
// would read the source: inside one read transaction, so that the look for
// the kind of positions and the pass see the same rows.
void count_sizes(const run_params& call, double (&sizes)[size_count]) {
    run_params params = call;
    check_file_not_shared(params.db_path);
    basic_rostream<char, std::char_traits<char> > log_stream;
    sqlite::sqlite_con con(params.db_path, log_stream, 0);
    open_database(con, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, true);
    sqlite3_exec(con.db, "BEGIN", nullptr, nullptr, nullptr);
    source_survey_counts counts;
    try {
        read_position_kind(con, params);
        read_declared_position_kind(params);
        check_calendar(params);
        counts = survey_source(con, params);
    } catch (...) {
        // The connection closes quietly outside a transaction only.
        sqlite3_exec(con.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    sqlite3_exec(con.db, "COMMIT", nullptr, nullptr, nullptr);
    con.close();
    const run_findings& findings = counts.findings;
    sizes[0] = static_cast<double>(counts.source_rows);
    sizes[1] = counts.positions;
    sizes[2] = static_cast<double>(counts.null_bound_rows);
    sizes[3] = static_cast<double>(findings.inverted_range_rows);
    sizes[4] = static_cast<double>(findings.empty_range_rows);
    sizes[5] = static_cast<double>(findings.outside_window_rows);
}

}  // namespace

// pParams: the file, the source table, the begin and end columns (UTF-8, as
// the R function gives them); pOptions: the run's settings.
extern "C" SEXP expansion_size(SEXP pParams, SEXP pOptions) {
    if (TYPEOF(pParams) != STRSXP || Rf_length(pParams) != 4) {
        signal_error("pParams must be four strings!", failure_kind::argument);
    }
    if (const char* error = run_options_error(pOptions)) {
        signal_error(error, failure_kind::argument);
    }
    r_take_interrupt();
    double sizes[size_count] = {};
    const entry_failure failure = catch_failure([&] {
        run_params params;
        std::string run_params::*const names[] = {&run_params::db_path, &run_params::source_table,
                                                  &run_params::begin_col, &run_params::end_col};
        for (int i = 0; i < 4; ++i) params.*names[i] = R_CHAR(STRING_ELT(pParams, i));
        // The typed reading of the bulk method, which refuses what a run refuses.
        params.method = method_kind::bulk;
        read_run_options(pOptions, params);
        count_sizes(params, sizes);
    });
    raise_failure(failure, true);
    SEXP result = Rf_protect(Rf_allocVector(REALSXP, size_count));
    SEXP names = Rf_protect(Rf_allocVector(STRSXP, size_count));
    for (int i = 0; i < size_count; ++i) {
        REAL(result)[i] = sizes[i];
        SET_STRING_ELT(names, i, Rf_mkChar(size_names[i]));
    }
    Rf_setAttrib(result, R_NamesSymbol, names);
    Rf_unprotect(2);
    return result;
}
