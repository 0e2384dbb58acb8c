#ifndef QUORVANE_TESTS_LOGGED_CON_H
#define QUORVANE_TESTS_LOGGED_CON_H

#include "sqlite/sqlite_con.h"

#include <ostream>
#include <sstream>
#include <string>

// A log stream that remembers how much of its text had been flushed, so that a
// test can tell a line ending in a flush from one that only ends in "\n".
class log_capture {
public:
    log_capture() : stream(&buffer_) {}
    log_capture(const log_capture&) = delete;
    log_capture& operator=(const log_capture&) = delete;

    std::string text() const { return buffer_.str(); }
    std::string flushed() const { return buffer_.str().substr(0, buffer_.flushed_size); }
    void clear() {
        buffer_.str("");
        buffer_.flushed_size = 0;
    }

private:
    struct flush_marking_buffer : std::stringbuf {
        std::size_t flushed_size = 0;
        int sync() override {
            flushed_size = str().size();
            return 0;
        }
    };
    flush_marking_buffer buffer_;

public:
    // Declared after the buffer, which must exist before the stream uses it.
    std::ostream stream;
};

// A connection opened on a file, with its log emptied after the open so that a
// test sees only what follows. The log outlives the connection, which writes
// to it when destroyed.
struct logged_con {
    log_capture log;
    sqlite::sqlite_con con;

    logged_con(const std::string& path, int verbose) : con(path, log.stream, verbose) {
        con.open();
        log.clear();
    }
};

#endif
