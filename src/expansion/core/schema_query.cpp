/*
 * Runs a parameterised query to its end and gathers its rows as strings; the yes-or-no lookup
 * reuses that loop and looks only at whether a row arrived.
 */
#include "expansion/core/schema_query.h"

#include "sqlite/statement_handle.h"

int schema_rows(sqlite::sqlite_con& con, const std::string& sql,
                const std::vector<std::string>& texts, int columns,
                std::vector<std::vector<std::string>>& rows) {
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt = sqlite::prepare_statement(con.db, sql, result);
    if (result != SQLITE_OK) return result;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // SQLite counts parameters from 1, so texts[0] is bound to ?1.
        sqlite3_bind_text(stmt.get(), static_cast<int>(i) + 1, texts[i].data(),
                          static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
    }
    // The code that ends the loop is what the caller gets; rows read before an error stay in rows.
    while ((result = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < columns; ++i) {
            const unsigned char* text = sqlite3_column_text(stmt.get(), i);
            row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(row);
    }
    return result;
}

bool schema_has(sqlite::sqlite_con& con, const std::string& sql, const std::string& name) {
    std::vector<std::vector<std::string>> rows;
    // With zero columns each match still adds an empty row, which is enough to count.
    schema_rows(con, sql, {name}, 0, rows);
    return !rows.empty();
}
