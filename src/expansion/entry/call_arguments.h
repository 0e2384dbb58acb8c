#ifndef QUORVANE_EXPANSION_ENTRY_CALL_ARGUMENTS_H
#define QUORVANE_EXPANSION_ENTRY_CALL_ARGUMENTS_H

#include "expansion/core/run_params.h"
#include "r_api.h"

#include <cstdint>

// The message of the first of the nine argument checks that fails, or null.
// The R function's routine lets pCopyCol and pExpCol be empty (empty_columns).
const char* argument_error(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol,
                           SEXP pVerbose, bool empty_columns = false);

// Copies arguments that passed argument_error into run parameters.
run_params read_run_params(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol,
                           SEXP pVerbose);

// The message of what is wrong with the settings of the R function's run (a
// named list: id_col, id_type, out_id_col, rid_col, begin_type as strings,
// lock_wait as seconds (a number, zero or more), declared_copy_types,
// checked_values and keep_existing as TRUE or FALSE, each optional), or null.
const char* run_options_error(SEXP pOptions);

// A wait of a number of seconds, zero or more (Inf: without end).
bool is_seconds(SEXP value);
// Seconds as a connection's lock wait in milliseconds; a wait of a year or
// more, or without end, is a year.
std::int64_t milliseconds(double seconds);

// Copies settings that passed run_options_error (or none: R_NilValue) into params; the declared
// types (id_type, begin_type, and the copy types when declared_copy_types is
// TRUE) as writable_type_name makes them.
void read_run_options(SEXP pOptions, run_params& params);

// The names that the routine of the R function takes for its method: "rows"
// and "bulk", which the R function passes, and "bulk writer" and "bulk one
// statement", with which the tests hold the bulk method to one of its two
// ways of writing.
bool is_method_name(const char* name);

// Sets the method (and the bulk method's way) that name stands for.
void set_method(run_params& params, const char* name);

#endif
