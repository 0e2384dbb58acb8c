#ifndef QUORVANE_RUN_CHECKS_H
#define QUORVANE_RUN_CHECKS_H

#include "expansion/expansion.h"
#include "rconsole/rconsole.h"

// Called once per source row and per position by every method. Asking R costs
// a context switch, so only every expand_job_interrupt_interval calls does it
// move the progress bar and ask whether the user interrupted; true then, with
// job.interrupted set, and the method stops.
inline bool interrupt_due(expand_job& job) {
    if (--job.interrupt_countdown != 0) return false;
    job.interrupt_countdown = expand_job_interrupt_interval;
    if (job.progress != nullptr) job.progress->update(static_cast<double>(job.row_count));
    if (!r_interrupt_requested()) return false;
    job.interrupted = true;
    return true;
}

#endif
