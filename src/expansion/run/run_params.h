#ifndef QUORVANE_RUN_PARAMS_H
#define QUORVANE_RUN_PARAMS_H

#include <list>
#include <string>

// The checked arguments of one call, as plain strings.
struct run_params {
    std::string db_path;
    std::string source_table;
    std::string out_table;
    std::string begin_col;
    std::string end_col;
    std::string pos_col;
    std::list<std::string> copy_cols;
    std::list<std::string> copy_types;
    std::list<std::string> exp_cols;
    bool verbose;
    // Asked for by the R function only; the .Call entry point keeps the defaults.
    bool progress = false;
    // How the output rows are written: "rows" or "bulk".
    std::string method = "rows";
    // How the bulk method writes: "" (one statement inside SQLite where that
    // is exact and the ranges are short, else its writer), "writer" or "one
    // statement" (wherever that is exact). Set through the method's name.
    std::string bulk_way;
    // Adds to an existing output table instead of replacing it.
    bool append = false;
    // The R function when quiet: the log's reports of failed inserts and
    // skipped rows go into the warning instead of onto the console.
    bool reports_in_warning = false;
};

// Refuses, with expansion_error, parameters that would destroy the source table
// or let a type text rewrite the CREATE TABLE statement.
void check_run_params(const run_params& params);

#endif
