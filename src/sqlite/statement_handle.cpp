/*
 * Compiles the first statement of a text and passes its ownership to the returned handle.
 */
#include "sqlite/statement_handle.h"

namespace sqlite {

statement_handle prepare_statement(sqlite3* db, const std::string& sql, int& result) {
    sqlite3_stmt* stmt = nullptr;
    result = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    return statement_handle(stmt);
}

}  // namespace sqlite
