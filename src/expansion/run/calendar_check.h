#ifndef QUORVANE_EXPANSION_RUN_CALENDAR_CHECK_H
#define QUORVANE_EXPANSION_RUN_CALENDAR_CHECK_H

#include "expansion/core/run_params.h"

// Refuses, with an argument error, a calendar that the run's positions (as
// read_position_kind found them) cannot have: a unit coarser than a day for
// numbers that are no dates (neither ISO text nor declared DATE), or a window
// of the other kind than the positions.
void check_calendar(const run_params& params);

#endif
