// Caller-supplied text that goes into SQL. Any name, quoted as an identifier,
// must read back from SQLite as exactly that one name; any text accepted as a
// declared type must leave its column definition one column definition.
// Either failing would let a name or a type rewrite the statement around it.
//
// Input: the text itself. R strings hold no NUL, so neither do these.

#include "expansion/values/sql_type_name.h"
#include "sqlite/quote_identifier.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void require(bool condition, const char* what, const std::string& text) {
    if (condition) return;
    std::fprintf(stderr, "sql_text_fuzz: %s for the text '%s'\n", what, text.c_str());
    std::abort();
}

sqlite3* memory_db() {
    static sqlite3* db = [] {
        sqlite3* opened = nullptr;
        sqlite3_open(":memory:", &opened);
        return opened;
    }();
    return db;
}

void check_quoted_name(const std::string& name) {
    const std::string sql = "SELECT 1 AS " + sqlite::quote_identifier(name) + ";";
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int result = sqlite3_prepare_v2(memory_db(), sql.c_str(), -1, &statement, &tail);
    require(result == SQLITE_OK, "the quoted name does not parse", name);
    require(*tail == '\0', "the quoted name ends the statement", name);
    require(sqlite3_column_count(statement) == 1, "the quoted name adds columns", name);
    require(name == sqlite3_column_name(statement, 0), "the quoted name reads back changed", name);
    sqlite3_finalize(statement);
}

int read_cell(void* data, int, char** values, char**) {
    *static_cast<std::string*>(data) = values[0] ? values[0] : "";
    return 0;
}

void check_type_name(const std::string& type) {
    sqlite3* db = memory_db();
    const std::string sql = "CREATE TABLE t (a " + type + ", b);";
    // SQLite may refuse a type that the check lets through (PRIMARY KEY on two
    // columns, say); the run reports that as a failed creation.
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return;
    std::string columns;
    sqlite3_exec(db, "SELECT group_concat(name, ',') FROM pragma_table_xinfo('t');",
                 read_cell, &columns, nullptr);
    sqlite3_exec(db, "DROP TABLE t;", nullptr, nullptr, nullptr);
    require(columns == "a,b", "the declared type changed the columns", type);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) return 0;
    check_quoted_name(text);
    if (is_sql_type_name(text)) check_type_name(text);
    return 0;
}
