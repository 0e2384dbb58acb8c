/*
 * Copies the entry point's R arguments into C++ strings and lists, so that the run need not touch
 * R objects for them. Nothing is checked here: types and lengths must have passed argument_error
 * before.
 */
#include "expansion/entry/call_arguments.h"

namespace {

std::string element(SEXP strings, R_xlen_t i) { return R_CHAR(STRING_ELT(strings, i)); }

std::list<std::string> elements(SEXP strings) {
    std::list<std::string> list;
    for (R_xlen_t i = 0; i < Rf_xlength(strings); ++i) list.push_back(element(strings, i));
    return list;
}

}  // namespace

run_params read_run_params(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol,
                           SEXP pVerbose) {
    run_params params;
    // The names in pParams are told apart by position alone, so this order is part of the R side's
    // contract.
    params.db_path = element(pParams, 0);
    params.source_table = element(pParams, 1);
    params.out_table = element(pParams, 2);
    params.begin_col = element(pParams, 3);
    params.end_col = element(pParams, 4);
    params.pos_col = element(pParams, 5);
    params.copy_cols = elements(pCopyCol);
    params.copy_types = elements(pCopyColTypes);
    params.exp_cols = elements(pExpCol);
    // An empty pVerbose asks for nothing: quiet.
    params.verbose = Rf_length(pVerbose) > 0 && INTEGER(pVerbose)[0] != 0;
    return params;
}
