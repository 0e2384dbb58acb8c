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
    // PRAGMA synchronous during the run (0 off, 2 full), and the run's page
    // cache in KiB (0: SQLite's own).
    int synchronous = 0;
    int cache_kib = 0;
};

// Refuses, with expansion_error, parameters that would destroy the source table
// or let a type text rewrite the CREATE TABLE statement.
void check_run_params(const run_params& params);

#endif
