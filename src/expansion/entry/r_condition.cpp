/*
 * Raises classed R conditions: the failure kind picks a subclass, a condition list is built around
 * the message, and base R's stop() or warning() is called on it.
 */
#include "expansion/entry/r_condition.h"

#include "r_api.h"

namespace {

const char* kind_class(failure_kind kind) {
    switch (kind) {
    case failure_kind::locked:
        return "quorvane_lock_error";
    case failure_kind::in_use:
        return "quorvane_in_use_error";
    case failure_kind::source:
        return "quorvane_source_error";
    case failure_kind::argument:
        return "quorvane_argument_error";
    case failure_kind::size:
        return "quorvane_size_error";
    default:
        return nullptr;
    }
}

// Evaluates function(condition) in base R, condition being
// structure(list(message, call = NULL), class = classes).
void signal(const char* function, const char* message, const char* const* classes, int count) {
    // The empty string ends the names for Rf_mkNamed. The "call" element is left as the NULL that
    // a new list holds.
    const char* names[] = {"message", "call", ""};
    SEXP condition = Rf_protect(Rf_mkNamed(VECSXP, names));
    SET_VECTOR_ELT(condition, 0, Rf_ScalarString(Rf_mkCharCE(message, CE_UTF8)));
    SEXP class_names = Rf_protect(Rf_allocVector(STRSXP, count));
    for (int i = 0; i < count; ++i) SET_STRING_ELT(class_names, i, Rf_mkChar(classes[i]));
    Rf_setAttrib(condition, R_ClassSymbol, class_names);
    SEXP call = Rf_protect(Rf_lang2(Rf_install(function), condition));
    // When stop() or a caught warning() jumps out of here, R restores the protect stack itself;
    // the Rf_unprotect below serves the normal return.
    Rf_eval(call, R_BaseEnv);
    Rf_unprotect(3);
}

}  // namespace

void signal_error(const char* message, failure_kind kind) {
    const char* subclass = kind_class(kind);
    const char* with_subclass[] = {subclass, "quorvane_error", "error", "condition"};
    // Without a subclass the list starts one element later, so that the null pointer never reaches
    // Rf_mkChar; three classes then remain instead of four.
    const char* const* classes = subclass != nullptr ? with_subclass : with_subclass + 1;
    signal("stop", message, classes, subclass != nullptr ? 4 : 3);
    // stop() never returns; this keeps the promise should it ever.
    Rf_error("%s", message);
}

void signal_warning(const char* message) {
    const char* const classes[] = {"quorvane_warning", "warning", "condition"};
    signal("warning", message, classes, 3);
}
