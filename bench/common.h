// Shared by the benchmark's native programs: a monotonic clock and the peak
// resident set size of this process, as the runner reads them from stdout.
#ifndef QUORVANE_BENCH_COMMON_H
#define QUORVANE_BENCH_COMMON_H

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

inline double bench_now() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// VmHWM of /proc/self/status in kB: the peak resident set of the whole run.
inline long bench_peak_rss_kb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(status);
    return kb;
}

// The line the runner parses.
inline void bench_report(double seconds) {
    std::printf("RESULT seconds=%.6f peak_kb=%ld\n", seconds, bench_peak_rss_kb());
}

inline void bench_check(sqlite3* db, int rc, const char* what) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

inline void bench_exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\nin: %s\n", error ? error : "?", sql);
        std::exit(1);
    }
}

#endif
