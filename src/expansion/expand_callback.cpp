#include "expansion/expansion.h"
#include "rconsole/rconsole.h"

#include <cstdlib>

namespace {

// Reads a number as atoi does (blanks, sign, digits up to the first other
// character, 0 without digits), but into 64 bits.
std::int64_t read_integer(const char* text) { return std::strtoll(text, nullptr, 10); }

// Asking R costs a context switch, so the callback asks only now and then.
bool interrupt_due(expand_job& job) {
    if (--job.interrupt_countdown != 0) return false;
    job.interrupt_countdown = expand_job_interrupt_interval;
    if (!r_interrupt_requested()) return false;
    job.interrupted = true;
    return true;
}

}  // namespace

extern "C" int expand_callback(void* data, int, char** argv, char**) {
    expand_job& job = *static_cast<expand_job*>(data);
    sqlite::sqlite_stmt& stmt = *job.insert_stmt;
    // A non-zero result makes SQLite stop the query.
    if (interrupt_due(job)) return 1;

    if (argv[1] == nullptr || argv[2] == nullptr) {
        stmt.con.log_stream << "[expand_table.expand_callback] NULL range bound in source row "
                            << (argv[0] ? argv[0] : "NULL") << "; row skipped.\n";
        return 0;
    }
    const std::int64_t first = read_integer(argv[1]);
    const std::int64_t last = read_integer(argv[2]);
    // Unsigned arithmetic: the widest ranges do not overflow.
    const double positions =
        static_cast<double>(static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(first) + 1);

    // What is the same for every position is bound once; the bindings survive
    // each step's reset.
    if (argv[0] != nullptr) {
        stmt.bind_int(2, read_integer(argv[0]));
    } else {
        stmt.bind_null(2);
    }
    for (std::uint32_t j = 3; j < job.exp_col_first; ++j) stmt.bind_text(j + 1, argv[j]);
    for (std::uint32_t j = job.exp_col_first; j <= job.exp_col_last; ++j) {
        if (argv[j] != nullptr) {
            stmt.bind_double(j + 1, std::strtod(argv[j], nullptr) / positions);
        } else {
            stmt.bind_null(j + 1);
        }
    }
    if (first > last) return 0;

    for (std::int64_t k = first;; ++k) {
        stmt.bind_int(1, static_cast<sqlite3_int64>(++stmt.id_counter));
        stmt.bind_int(3, k);
        if (!stmt.step()) {
            stmt.con.log_stream << "[expand_table.expand_callback] Step error!";
            ++job.failed_count;
            // A failed statement refuses new bindings until it is reset, and
            // would run the failed row's values again in place of the next ones.
            sqlite3_reset(stmt.stmt);
        }
        ++job.row_count;
        // Compared before the increment, so that a range ending at the largest
        // integer ends too.
        if (k == last) break;
        if (interrupt_due(job)) return 1;
    }
    return 0;
}
