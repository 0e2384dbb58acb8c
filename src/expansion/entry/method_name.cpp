/*
 * Accepts four method names and splits one into run settings; set_method checks nothing, so
 * is_method_name must have accepted the name first.
 */
#include "expansion/entry/method_name.h"

#include <cstring>

namespace {

const char* const bulk_ways[] = {"bulk writer", "bulk one statement"};

}  // namespace

bool is_method_name(const char* name) {
    if (std::strcmp(name, "rows") == 0 || std::strcmp(name, "bulk") == 0) return true;
    for (const char* way : bulk_ways) {
        if (std::strcmp(name, way) == 0) return true;
    }
    return false;
}

void set_method(run_params& params, const char* name) {
    // "bulk writer" gives method "bulk" and way "writer"; plain "bulk" gives an empty way.
    params.method = std::strcmp(name, "rows") == 0 ? "rows" : "bulk";
    // What follows "bulk ", if anything.
    params.bulk_way = std::strlen(name) > 5 ? name + 5 : "";
}
