#include "expansion/entry/source_layout.h"

#include "expansion/run/database_file.h"
#include "expansion/core/expansion_error.h"
#include "expansion/run/open_database.h"
#include "expansion/run/shared_file_check.h"
#include "expansion/core/step_failure.h"
#include "expansion/core/lock_wait_policy.h"
#include "sqlite/callback_guard.h"
#include "sqlite/quote_identifier.h"
#include "sqlite/sqlite_con.h"

#include <sstream>

using sqlite::sqlite_con;

namespace {

const char* const tables_query =
    "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE;";

int add_table(void* data, int, char** values, char**) {
    return sqlite::guarded_callback([&] {
        static_cast<source_layout*>(data)->tables.emplace_back(values[0] ? values[0] : "");
        return 0;
    });
}

// A row of PRAGMA table_xinfo: cid, name, type, notnull, dflt_value, pk, hidden. Generated
// columns (hidden 2 and 3) are the table's own; hidden 1 marks a virtual table's hidden column.
int add_column(void* data, int, char** values, char**) {
    if (values[6] != nullptr && values[6][0] == '1' && values[6][1] == '\0') return 0;
    return sqlite::guarded_callback([&] {
        auto* layout = static_cast<source_layout*>(data);
        layout->columns.emplace_back(values[1] ? values[1] : "");
        layout->types.emplace_back(values[2] ? values[2] : "");
        return 0;
    });
}

}  // namespace

source_layout read_source_layout(const std::string& db_path, const std::string& source_table,
                                 std::int64_t lock_wait_ms) {
    // Opening and closing the file here would drop the locks that another SQLite
    // library in this process holds on it.
    check_file_not_shared(db_path);
    source_layout layout;
    layout.file = database_file(db_path);
    if (layout.file.empty()) return layout;
    // The connection's log is not shown: a failure reaches the caller as the error.
    std::ostringstream log;
    sqlite_con con(layout.file, log, 0);
    con.lock_wait_ms = lock_wait_ms;
    // Read-write (SQLite falls back to reading a file it may not write), so
    // that a journal left by a crash is rolled back rather than refused.
    open_database(con, SQLITE_OPEN_READWRITE, true);
    // The file is read only here, so a folder or a file that vanished is first noticed now.
    if (!con.exec_callback(tables_query, add_table, &layout)) {
        check_lock_wait(con);
        if (con.last_result == SQLITE_CANTOPEN) {
            const std::string reason = sqlite3_errmsg(con.db);
            con.close();
            throw expansion_error(cannot_open_message(db_path, reason));
        }
        close_on_failure(con, "[expand_table] Could not read the tables of '" + db_path + "'");
    }
    const std::string columns_query =
        "PRAGMA main.table_xinfo(" + sqlite::quote_identifier(source_table) + ");";
    // A view whose own query no longer works has no columns to list.
    if (!con.exec_callback(columns_query, add_column, &layout)) {
        check_lock_wait(con);
        close_on_failure(con, "[expand_table] Could not read the columns of source table '" +
                                  source_table + "'",
                         failure_kind::source);
    }
    con.close();
    return layout;
}
