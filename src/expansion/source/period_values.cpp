/*
 * Works out what each period of a source row gets of an expansion value. With digits, round_parts
 * must run first: it turns each total into whole units and leaves the shared-out groups in
 * row.parts, from which period_share then picks. Without digits, period_share divides by days and
 * needs no parts.
 */
#include "expansion/source/period_values.h"

#include <cmath>

namespace {

long double units_per_one(int digits) { return std::pow(10.0L, digits); }

// The column's pieces: the days before the window, the written periods,
// the days after it, each with its quota of the total's units.
void piece_out(const run_params& params, const source_row& row, long double total,
               std::vector<part_group>& groups) {
    const long double days = row.range_days;
    const long double before = static_cast<long double>(row.first_day) - row.range_first;
    long double written = 0;
    groups.clear();
    // This piece is kept even when it covers no days, so that the written periods start at index
    // 1, where period_share looks for them.
    groups.push_back(part_group{total * before / days, 1});
    if (params.unit == period_unit::day) {
        written = static_cast<long double>(row.last_day) - row.first_day + 1;
        groups.push_back(part_group{total / days, written});
    } else {
        for (std::int64_t period = row.first;; ++period) {
            const auto in_period =
                static_cast<long double>(period_day_count(params, row, period));
            written += in_period;
            groups.push_back(part_group{total * in_period / days, 1});
            // Leaving before the increment keeps period from overflowing when row.last is the
            // largest 64-bit number.
            if (period == row.last) break;
        }
    }
    groups.push_back(part_group{total * (days - before - written) / days, 1});
}

}  // namespace

void round_parts(const run_params& params, source_row& row) {
    if (params.digits < 0 || row.first > row.last) return;
    for (std::size_t i = 0; i < row.exp.size(); ++i) {
        if (!row.exp_present[i]) continue;
        // With 2 digits, 10 becomes 1000 units; over three days each day's quota is 333.33 units.
        const long double total = std::round(row.exp_total[i] * units_per_one(params.digits));
        piece_out(params, row, total, row.parts[i]);
        share_out(total, row.parts[i]);
    }
}

double period_share(const run_params& params, const source_row& row, std::size_t column,
                    std::int64_t period) {
    if (params.digits >= 0) {
        const bool days = params.unit == period_unit::day;
        // All days share group 1, and the first extra of them get one unit more: with floor 333,
        // extra 1 and 2 digits, the first day gives 3.34, the others 3.33.
        const part_group& group = row.parts[column][days ? 1 : 1 + (period - row.first)];
        const long double index = days ? static_cast<long double>(period - row.first) : 0;
        // One division of whole numbers: the double nearest the decimal part.
        return static_cast<double>(group.floor + (index < group.extra ? 1 : 0)) /
               static_cast<double>(units_per_one(params.digits));
    }
    if (params.unit == period_unit::day) return row.exp[column];
    return row.exp_total[column] * static_cast<double>(period_day_count(params, row, period)) /
           row.range_days;
}
