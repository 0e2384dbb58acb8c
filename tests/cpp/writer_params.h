#ifndef QUORVANE_TESTS_WRITER_PARAMS_H
#define QUORVANE_TESTS_WRITER_PARAMS_H

#include "expansion/core/run_params.h"

#include <string>

// The output table of the writer's tests, with its key.
inline const char* const writer_output_table =
    "CREATE TABLE out (id INTEGER, rid INTEGER, pos INTEGER, x TEXT, amt REAL, PRIMARY KEY(id));";

// A quiet bulk run by the writer of src(id, b, e, x, amt) in the file at path
// into writer_output_table.
inline run_params writer_params(const std::string& path) {
    run_params params;
    params.db_path = path;
    params.source_table = "src";
    params.out_table = "out";
    params.begin_col = "b";
    params.end_col = "e";
    params.pos_col = "pos";
    params.copy_cols = {"x"};
    params.copy_types = {"TEXT"};
    params.exp_cols = {"amt"};
    params.verbose = false;
    params.method = method_kind::bulk;
    params.way = write_way::writer;
    return params;
}

#endif
