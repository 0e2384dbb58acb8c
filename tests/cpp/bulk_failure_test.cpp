#include "expansion/run/make_expansion_method.h"
#include "expansion/core/expansion_error.h"
#include "expansion/core/source_query.h"

#include "logged_con.h"
#include "test_db.h"
#include "writer_params.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// This process's file descriptors open on path.
int descriptors_on(const std::string& path) {
    int count = 0;
    const std::filesystem::path file = std::filesystem::canonical(path);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == file) ++count;
    }
    return count;
}

}  // namespace

// A statement that fails inside the bulk loop (here the prepare of a batch
// of short ranges, whose parameters exceed a limit made small after the
// writer planned its batches) throws through the method's source read: every
// statement is finalized on the way, so the connection closes for real, no
// descriptor keeps the file open and no lock stays behind.
TEST(BulkMethodFailure, AFailedPrepareInTheLoopLeavesNoStatementNorLock) {
    test_db db(
        "CREATE TABLE src (id, b, e, x, amt);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
        "INSERT INTO src SELECT i, i, i, 'x' || i, i FROM n;" +
        std::string(writer_output_table));
    const run_params params = writer_params(db.path());
    {
        logged_con c(db.path(), 0);
        ASSERT_TRUE(c.con.begin());
        {
            const std::unique_ptr<expansion_method> method = make_expansion_method(c.con, params);
            method->prepare(params, 0);
            // Enough for the statements of one source row, too few for a batch.
            sqlite3_limit(c.con.db, SQLITE_LIMIT_VARIABLE_NUMBER, 10);
            try {
                method->run(source_query(params));
                ADD_FAILURE() << "the batch was prepared";
            } catch (const expansion_error& error) {
                EXPECT_EQ(std::string(error.what()),
                          "[expand_table] Prepare statement error! (variable number must be "
                          "between ?1 and ?10)");
            }
        }
        EXPECT_EQ(sqlite3_next_stmt(c.con.db, nullptr), nullptr);
        EXPECT_GT(descriptors_on(db.path()), 0);
        EXPECT_TRUE(c.con.close());
        EXPECT_EQ(descriptors_on(db.path()), 0);
    }
    // Another connection writes at once, and nothing of the stopped run stayed.
    db.exec("BEGIN IMMEDIATE; INSERT INTO out VALUES (1, 1, 1, 'other', 1); COMMIT;");
    EXPECT_EQ(db.query("SELECT count(*) FROM out"), std::vector<std::string>{"1"});
    EXPECT_EQ(db.query("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}
