/*
 * Runs one-off statements on the connection: inserts, creation of tables and indexes, table drops
 * and two queries for a single integer. Inserts and creations go through the shared handle stmt,
 * which step_scratch releases after its single step; the others let sqlite3_exec or
 * sqlite3_get_table manage the statement. drop_table and get_max_id_val also share sql_stream, so
 * each call replaces the text of the one before. SQLite's code ends up in last_result, while the
 * return value signals failure as false, 0 or -1.
 */
#include "sqlite/quote_identifier.h"
#include "sqlite/sqlite_con.h"

#include <climits>
#include <cstdlib>

namespace sqlite {

namespace {

// Runs the scratch statement once and releases it, whatever the step returned.
void step_scratch(sqlite_con& con) {
    // A null statement makes the step return SQLITE_MISUSE and is ignored by sqlite3_finalize, so
    // callers need only test for SQLITE_DONE. The step's code is the one kept, and clearing the
    // pointer rules out a second finalize.
    con.last_result = sqlite3_step(con.stmt);
    sqlite3_finalize(con.stmt);
    con.stmt = nullptr;
}

std::stringstream& emptied_sql_stream(sqlite_con& con) {
    // str replaces the text but leaves the error flags, and a stream in a failed state would
    // ignore the next write; clear resets them.
    con.sql_stream.str("");
    con.sql_stream.clear();
    return con.sql_stream;
}

// The whole text must be a decimal integer within the range of int: a real, a
// text or a value beyond 32 bits has no id that an int could stand for.
bool parse_int(const char* text, int& value) {
    // The text must not be null. "12" is read to its end and accepted; "1.5" stops at the point,
    // "abc" yields no number, and "3000000000" overflows int, so these three are refused.
    std::istringstream in(text);
    return (in >> value) && in.peek() == std::char_traits<char>::eof();
}

}  // namespace

int sqlite_con::insert_sql(const std::string& sql) {
    if (con_status != CON_OPEN) return 0;
    // A text that does not prepare leaves no statement; the step on it fails
    // and is reported.
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    step_scratch(*this);
    if (last_result != SQLITE_DONE) {
        log_result("[sqlite_con] Database Insert ERROR: ", last_result);
        log_stream << sql << "\n";
        return 0;
    }
    // This is the id of the connection's latest successful insert. A statement that adds no row
    // can also end with SQLITE_DONE, and then an earlier id comes back.
    const sqlite3_int64 row_id = sqlite3_last_insert_rowid(db);
    // The row has been inserted by now, so 0 here means only that its id does not fit: 3000000000,
    // for example, is above INT_MAX, 2147483647.
    if (row_id < INT_MIN || row_id > INT_MAX) {
        log_stream << "[sqlite_con] insert_sql ERROR: row id " << row_id
                   << " is not a 32-bit integer\n";
        return 0;
    }
    return static_cast<int>(row_id);
}

int sqlite_con::get_count_value(const std::string& sql) {
    char** table = nullptr;
    int rows = 0;
    int columns = 0;
    char* error = nullptr;
    // The result array starts with the column names. With one row and one column, table[0] is
    // therefore the heading and table[1] the value.
    last_result = sqlite3_get_table(db, sql.c_str(), &table, &rows, &columns, &error);
    int value = -1;
    if (last_result != SQLITE_OK) {
        log_result("[sqlite_con] get_count_value ERROR: ", last_result);
        log_stream.flush();
        log_stream << (error ? error : "") << "\n"
                   << "sql: '" << sql << "'\n";
    } else if (rows != 1 || columns != 1) {
        log_stream << "[sqlite_con] get_count_value ERROR: Wrong result dimension: nrows="
                   << rows << ", ncols=" << columns << std::endl;
    } else if (table[1] == nullptr) {
        log_stream << "[sqlite_con] get_count_value ERROR: NULL value" << std::endl;
    } else {
        // atoi reads only the leading integer, so "7.9" gives 7 and a text without leading digits
        // gives 0.
        value = std::atoi(table[1]);
    }
    // The error text is released only after it has been logged. Either pointer may be null, which
    // SQLite accepts.
    sqlite3_free_table(table);
    sqlite3_free(error);
    return value;
}

bool sqlite_con::create_table(const std::string& sql) {
    if (con_status != CON_OPEN) {
        log_stream << "[sqlite_con] create_table ERROR: Database connection is closed!"
                   << std::endl;
        return false;
    }
    // Only the first statement in the text is compiled; with no tail pointer passed, anything
    // after it is not run.
    last_result = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt,
                                     nullptr);
    // A failed prepare leaves stmt null, so returning here leaves nothing to finalize.
    if (last_result != SQLITE_OK) {
        log_result("[sqlite_con] Create_table (prepare) ERROR: ", last_result, "!\n");
        log_stream << "[sqlite_con] SQL = '" << sql << "'.\n";
        return false;
    }
    step_scratch(*this);
    if (last_result != SQLITE_DONE) {
        log_result("[sqlite_con] Create_table (step) ERROR: ", last_result, "!\n");
        return false;
    }
    if (verbose) log_stream << "[sqlite_con] Table creation success.\n";
    return true;
}

bool sqlite_con::create_index(const std::string& index_name, const std::string& table_name,
                              const char* columns) {
    if (con_status != CON_OPEN) {
        log_stream << "[sqlite_con] create_index ERROR: Database connection is closed!\n"
                   << "[sqlite_con] Table: '" << table_name << "\tIndex: '" << index_name
                   << "'\n";
        return false;
    }
    // Appending a null pointer to a std::string is undefined, so this test must come before the
    // SQL is built.
    if (columns == nullptr) {
        log_stream << "[sqlite_con] create_index ERROR: no column list!\n";
        return false;
    }
    // The two names are quoted, but the column list goes in as written, so it can hold several
    // columns or a sort order, such as "a, b DESC". An index name that already exists counts as
    // success, even if its columns differ.
    const std::string sql = "CREATE INDEX IF NOT EXISTS " + quote_identifier(index_name) +
                            " ON " + quote_identifier(table_name) + " (" + columns + ");";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    step_scratch(*this);
    if (last_result != SQLITE_DONE) {
        log_result("[sqlite_con] create_index ERROR: ", last_result, "!\n");
        log_stream << "[sqlite_con] Indexname '" << index_name << "' on table '" << table_name
                   << "'.\n";
        return false;
    }
    if (verbose) {
        log_stream << "[sqlite_con] Created index '" << index_name << "' on table '"
                   << table_name << "'\n";
    }
    return true;
}

// A table that does not exist counts as success because of IF EXISTS.
bool sqlite_con::drop_table(const std::string& table_name) {
    emptied_sql_stream(*this) << "DROP TABLE IF EXISTS " << quote_identifier(table_name) << ";";
    last_result = sqlite3_exec(db, sql_stream.str().c_str(), nullptr, nullptr, nullptr);
    // The caller acts on the result; a quiet run stays quiet about it.
    if (verbose) {
        log_stream << "[sqlite_con] drop_table '" << table_name;
        if (last_result == SQLITE_OK) {
            log_stream << "' success.\n";
        } else {
            log_result("' ERROR: ", last_result, "!\n");
        }
    }
    return last_result == SQLITE_OK;
}

// An empty table and a failure both give 0. After a failed query last_result differs from
// SQLITE_OK; after a value that parse_int refuses it is still SQLITE_OK, and only the log tells.
int sqlite_con::get_max_id_val(const std::string& table_name) {
    emptied_sql_stream(*this) << "SELECT COALESCE(MAX(id), 0) FROM "
                              << quote_identifier(table_name) << ";";
    char** table = nullptr;
    int rows = 0;
    int columns = 0;
    last_result = sqlite3_get_table(db, sql_stream.str().c_str(), &table, &rows, &columns,
                                    nullptr);
    int value = 0;
    // On success the aggregate has yielded one row, and COALESCE keeps its cell from NULL.
    if (last_result != SQLITE_OK) {
        log_stream << "[sqlite_con] get_max_id_val ERROR on table '" << table_name;
        log_result("': ", last_result);
    } else if (!parse_int(table[1], value)) {
        log_stream << "[sqlite_con] get_max_id_val ERROR on table '" << table_name
                   << "': value is not a 32-bit integer\n";
        // A refused parse can leave a number behind: 1 for "1.5", or INT_MAX for "3000000000". It
        // must not be returned as an id.
        value = 0;
    }
    sqlite3_free_table(table);
    return value;
}

}  // namespace sqlite
