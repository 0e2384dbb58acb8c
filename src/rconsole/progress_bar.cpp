#include "rconsole/rconsole.h"

#include "r_api.h"
#include <cli/progress.h>

namespace {

// Counts are doubles, which R would print as 2e+06.
const char* const bar_format =
    "{cli::pb_bar} {format(cli::pb_current, big.mark = ',', scientific = FALSE)}/"
    "{format(cli::pb_total, big.mark = ',', scientific = FALSE)} positions | "
    "{format(round(cli::pb_rate_raw), big.mark = ',', scientific = FALSE)}/s | "
    "ETA {cli::pb_eta}";

// One call into cli.
struct cli_call {
    void (*action)(cli_call&);
    SEXP bar;
    double value;
    const char* text;
};

void run_action(void* data) {
    cli_call& call = *static_cast<cli_call*>(data);
    call.action(call);
}

// True when cli did what was asked.
bool call_cli(void (*action)(cli_call&), SEXP bar, double value = 0, const char* text = "") {
    cli_call call{action, bar, value, text};
    return r_guarded(run_action, &call);
}

// The bar is kept with R_PreserveObject rather than PROTECT: it lives across
// many guarded calls, and the protection stack must be balanced in each.
void create(cli_call& call) {
    SEXP config = Rf_protect(Rf_allocVector(VECSXP, 1));
    Rf_setAttrib(config, R_NamesSymbol, Rf_mkString("format"));
    SET_VECTOR_ELT(config, 0, Rf_mkString(bar_format));
    SEXP bar = cli_progress_bar(call.value, config);
    R_PreserveObject(bar);
    call.bar = bar;
    Rf_unprotect(1);
}

void set_bar(cli_call& call) { cli_progress_set(call.bar, call.value); }

// The status alone in the line, then the bar again, each drawn at once. cli
// puts the status into the line as a value, never reading it as a template,
// so that a table's name cannot run code.
void set_status(cli_call& call) {
    cli_progress_set_status(call.bar, call.text);
    cli_progress_set_format(call.bar, "%s", call.text[0] != '\0' ? "{cli::pb_status}" : bar_format);
    cli_progress_update(call.bar, -1, 0, 1);
}

void finish_bar(cli_call& call) { cli_progress_done(call.bar); }

}  // namespace

r_progress_bar::r_progress_bar(double total) : bar_(R_NilValue) {
    cli_call call{create, R_NilValue, total, ""};
    // Without a bar (cli failed, or the user interrupted) the members do nothing.
    r_guarded(run_action, &call);
    bar_ = call.bar;
}

r_progress_bar::~r_progress_bar() { finish(); }

void r_progress_bar::update(double done) {
    if (bar_ == R_NilValue || !CLI_SHOULD_TICK) return;
    if (!call_cli(set_bar, bar_, done)) finish();
}

void r_progress_bar::show_status(const std::string& status) {
    if (bar_ == R_NilValue) return;
    if (!call_cli(set_status, bar_, 0, status.c_str())) finish();
}

void r_progress_bar::finish() {
    if (bar_ == R_NilValue) return;
    call_cli(finish_bar, bar_);
    R_ReleaseObject(bar_);
    bar_ = R_NilValue;
}
