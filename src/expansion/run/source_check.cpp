/*
 * Vets the source query by compiling it without running it. While SQLite prepares the statement,
 * an authorizer callback notes whether the output table is among the tables read; the verdict is
 * drawn afterwards from the prepare's result and that note.
 */
#include "expansion/run/source_check.h"

#include "expansion/core/expansion_error.h"
#include "expansion/core/lock_wait_policy.h"
#include "sqlite/quote_identifier.h"
#include "sqlite/statement_handle.h"

namespace {

struct read_tables {
    const std::string& out_table;
    bool reads_out_table;
};

// SQLite asks once for every column that the statement reads, views and joins
// resolved down to their tables. Nothing is refused here; the prepare only
// takes note.
int note_read(void* data, int action, const char* table, const char*, const char*,
              const char*) {
    read_tables& reads = *static_cast<read_tables*>(data);
    // For SQLITE_READ the first text argument is the table's name; for other actions it can mean
    // something else, so the action is tested first.
    if (action == SQLITE_READ && table != nullptr && sqlite::same_name(table, reads.out_table)) {
        reads.reads_out_table = true;
    }
    return SQLITE_OK;
}

}  // namespace

void check_source_query(sqlite::sqlite_con& con, const std::string& query,
                        const std::string& out_table) {
    read_tables reads{out_table, false};
    sqlite3_set_authorizer(con.db, note_read, &reads);
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt = sqlite::prepare_statement(con.db, query, result);
    // Copied at once, because later calls on the connection may replace SQLite's message.
    const std::string message = sqlite3_errmsg(con.db);
    // The authorizer holds a pointer to the local reads, so it must be gone before this function
    // returns or throws.
    sqlite3_set_authorizer(con.db, nullptr, nullptr);
    if (result != SQLITE_OK) {
        check_lock_wait(con);
        throw expansion_error("[expand_table] Source query error: " + message,
                              failure_kind::source);
    }
    if (reads.reads_out_table) {
        throw expansion_error("[expand_table] out_table '" + out_table +
                              "' is read by the source query!",
                              failure_kind::argument);
    }
}
