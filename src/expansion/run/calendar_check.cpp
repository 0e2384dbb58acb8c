/*
 * Compares the calendar settings of a run with the kind of its positions and throws an argument
 * error at the first mismatch. It needs the position kind already read into params and has to run
 * before any write, since both messages promise that nothing was changed.
 */
#include "expansion/run/calendar_check.h"

#include "expansion/core/expansion_error.h"
#include "sqlite/quote_identifier.h"

void check_calendar(const run_params& params) {
    // The declared type alone is enough: a begin column declared DATE counts as dates even when
    // positions is not iso_days.
    const bool dates = params.positions == position_kind::iso_days ||
                       sqlite::same_name(params.begin_type, "DATE");
    if (params.unit != period_unit::day && !dates) {
        throw expansion_error("`unit` other than \"day\" needs dates as range bounds: '" +
                                  params.begin_col +
                                  "' holds numbers that are not dates (ISO text or a column "
                                  "declared DATE); nothing was changed.",
                              failure_kind::argument);
    }
    // window_dates means something only with has_window, so a run without a window skips the
    // comparison.
    if (params.has_window && params.window_dates != dates) {
        throw expansion_error(std::string("`window` must be of the same kind as the positions: ") +
                                  (dates ? "dates (Date or ISO text), as '"
                                         : "numbers, as '") +
                                  params.begin_col + "' holds; nothing was changed.",
                              failure_kind::argument);
    }
}
