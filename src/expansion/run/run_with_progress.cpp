#include "expansion/run/run_with_progress.h"

#include "rconsole/rconsole.h"

namespace {

// Clears the job's pointer to the bar however the method ends.
struct bar_of_job {
    expand_job& job;
    ~bar_of_job() { job.progress = nullptr; }
};

}  // namespace

bool run_with_progress(expansion_method& method, const std::string& query,
                       std::unique_ptr<r_progress_bar> bar) {
    if (!bar) return method.run(query);
    const bar_of_job shown{method.job};
    method.job.progress = bar.get();
    return method.run(query);
}
