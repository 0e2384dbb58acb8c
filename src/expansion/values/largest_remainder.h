#ifndef QUORVANE_EXPANSION_VALUES_LARGEST_REMAINDER_H
#define QUORVANE_EXPANSION_VALUES_LARGEST_REMAINDER_H

#include <cstdint>
#include <vector>

// Pieces of a whole of units with the same quota each, in their order: the
// first extra of them get floor + 1 units, the rest floor.
struct part_group {
    long double quota = 0;
    long double count = 0;
    long double floor = 0;
    long double extra = 0;
};

// Shares total whole units out over groups whose quotas sum to it: each
// piece gets its quota rounded down, and the units left go one each to the
// pieces with the largest remainders, the earlier on a tie.
void share_out(long double total, std::vector<part_group>& groups);

#endif
