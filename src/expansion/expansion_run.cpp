/*
 * Runs one expansion against a SQLite file: it creates the output table, prepares the insert and
 * lets the source query feed expand_callback through one expand_job. The job carries the statement
 * and column layout in, and the counts and interrupt flag out. Failures to open, commit or close
 * throw, while a failed query or failed rows still reach the commit and come back as a warning.
 */
#include "expansion/expansion_run.h"

#include "expansion/copy_affinity.h"
#include "expansion/expansion.h"
#include "expansion/expansion_error.h"
#include "expansion/progress.h"
#include "expansion/shared_file_check.h"
#include "expansion/source_query.h"
#include "rconsole/rconsole.h"

#include <vector>

using sqlite::sqlite_con;

namespace {

// For each copy column, whether its declared type lets plain integers be bound
// as integers (expand_job::integer_copy).
std::vector<char> integer_copy_columns(const run_params& params) {
    // One char per column, as std::vector<bool> has no data() for make_job to pass on.
    std::vector<char> flags;
    for (const std::string& type : params.copy_types) flags.push_back(converts_integer_text(type));
    return flags;
}

expand_job make_job(sqlite::sqlite_stmt& insert_stmt, const run_params& params,
                    const std::vector<char>& integer_copy) {
    // With 2 copy and 3 expansion columns the job gets 5 and 7, the first and last expansion
    // column counted from 0 behind three leading ones. The job only points to the statement and
    // the flags, so both must outlive it.
    const auto copy_count = static_cast<std::uint32_t>(params.copy_cols.size());
    const auto exp_count = static_cast<std::uint32_t>(params.exp_cols.size());
    return expand_job{&insert_stmt, copy_count + 3, copy_count + exp_count + 2, 0, 0,
                      expand_job_interrupt_interval, false, integer_copy.data()};
}

// A query error E and 2 failures in 10 rows give "[expand_table] the source query failed: E; 2 of
// 10 attempted rows were not inserted."; with neither, the text stays empty.
std::string failure_summary(const std::string& query_error, const expand_job& job) {
    std::string summary;
    if (!query_error.empty()) summary = "the source query failed: " + query_error;
    if (job.failed_count > 0) {
        if (!summary.empty()) summary += "; ";
        summary += std::to_string(job.failed_count) + " of " + std::to_string(job.row_count) +
                   " attempted rows were not inserted";
    }
    return summary.empty() ? summary : "[expand_table] " + summary + ".";
}

}  // namespace

run_outcome run_expansion(const run_params& params) {
    if (params.verbose) r_print("[expand_table] Opening Database\n");
    check_file_not_shared(params.db_path);
    // Declared in this order so that the log stream outlives the connection.
    basic_rostream<char, std::char_traits<char> > log_stream;
    sqlite_con con(params.db_path, log_stream, params.verbose ? 1 : 0);
    if (!con.open()) {
        throw expansion_error("[expand_table] Could not open SQLite database '" + params.db_path +
                              "'.\n");
    }
    if (!con.set_sync(sqlite_con::SYNC_OFF)) {
        con.close();
        throw expansion_error("[expand_table] Cannot set database to asynchronous state!");
    }

    run_outcome outcome;
    bool committed = false;
    {
        // The statement must be finalized before the connection is closed.
        sqlite::sqlite_stmt insert_stmt(con);
        create_output_table(con, params.out_table, params.pos_col, params.copy_cols,
                            params.copy_types, params.exp_cols, params.verbose);
        // Needs the output table to exist, because SQLite resolves table and column names while
        // preparing.
        prepare_insert_statement(insert_stmt, params.out_table, params.pos_col, params.copy_cols,
                                 params.exp_cols, params.verbose);
        const std::string query = source_query(params);
        if (params.verbose) print_sql(query);

        const std::vector<char> integer_copy = integer_copy_columns(params);
        expand_job job = make_job(insert_stmt, params, integer_copy);
        con.set_sync(sqlite_con::SYNC_OFF);
        con.begin();
        std::string query_error;
        // An interrupt already pending skips the query, but the transaction is still committed.
        if (r_interrupt_requested()) {
            job.interrupted = true;
        } else if (!con.exec_callback(query, expand_callback, &job) && !job.interrupted) {
            // Read before the commit, which could replace the connection's message. An interrupted
            // query is not reported as an error.
            query_error = sqlite3_errmsg(con.db);
        }
        committed = con.commit();
        if (committed) {
            // Waits for the commit, as SQLite does not change this setting inside a transaction.
            con.set_sync(sqlite_con::SYNC_FULL);
            if (params.verbose) r_print("[expand_table] Closing database.\n");
        }
        outcome.row_count = job.row_count;
        outcome.interrupted = job.interrupted;
        outcome.warning = failure_summary(query_error, job);
    }
    // Closing with the transaction still open rolls it back: the caller must hear of it.
    if (!committed) {
        con.close();
        throw expansion_error("[expand_table] Commit error!");
    }
    if (!con.close()) throw expansion_error("Database closing error!");
    if (params.verbose) r_print("[expand_table] Finished.\n");
    return outcome;
}
