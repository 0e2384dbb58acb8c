#ifndef QUORVANE_EXPANSION_METHODS_INTERRUPT_TICK_H
#define QUORVANE_EXPANSION_METHODS_INTERRUPT_TICK_H

#include "expansion/expansion.h"
#include "rconsole/rconsole.h"

// Called by every method once per source row and once per position (or per
// group of rows written together, counting them all). Asking R costs a
// context switch, so only every expand_job_interrupt_interval rows does it
// move the progress bar and ask whether the user interrupted (through the
// connection, whose own check inside long statements then keeps quiet);
// true then, with job.interrupted set, and the method stops; so it is for a
// run past its max_rows.
inline bool interrupt_due(expand_job& job, std::uint32_t rows = 1) {
    if (job.interrupt_countdown > rows) {
        job.interrupt_countdown -= rows;
        return false;
    }
    job.interrupt_countdown = expand_job_interrupt_interval;
    if (job.progress != nullptr) job.progress->update(static_cast<double>(job.row_count));
    if (job.row_count <= job.max_rows && !job.insert_stmt->con.stop_requested()) return false;
    job.interrupted = true;
    return true;
}

#endif
