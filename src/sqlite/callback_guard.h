#ifndef QUORVANE_SQLITE_CALLBACK_GUARD_H
#define QUORVANE_SQLITE_CALLBACK_GUARD_H

#include <sqlite3.h>

#include <new>

namespace sqlite {

// Runs the body of a function that SQLite calls (a virtual table's method,
// an exec callback) and returns its result, so that no C++ exception crosses
// SQLite's C frames: a lack of memory becomes SQLITE_NOMEM, anything else
// failed, an SQLITE_ERROR. An exec callback's non-zero result aborts the query.
template <class Body>
int guarded_callback(Body body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    } catch (...) {
        return SQLITE_ERROR;
    }
}

}  // namespace sqlite

#endif
