/*
 * Works on whole groups, not single pieces: the floors come off the total first, then the leftover
 * goes out by falling remainder.
 */
#include "expansion/values/largest_remainder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

void share_out(long double total, std::vector<part_group>& groups) {
    long double left = total;
    for (part_group& group : groups) {
        group.floor = std::floor(group.quota);
        group.extra = 0;
        left -= group.floor * group.count;
    }
    // The quotas carry rounding of their own: what is left is whole units,
    // fewer than the pieces.
    left = std::round(left);
    std::vector<std::size_t> order(groups.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&groups](std::size_t a, std::size_t b) {
        return groups[a].quota - groups[a].floor > groups[b].quota - groups[b].floor;
    });
    for (const std::size_t i : order) {
        if (left <= 0) break;
        part_group& group = groups[i];
        // Total 10 with quotas 3.5 (count 2) and 3 (count 1): the floors take 9, so the first
        // group gets extra 1.
        group.extra = std::min(group.count, left);
        left -= group.extra;
    }
}
