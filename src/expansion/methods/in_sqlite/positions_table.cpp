#include "expansion/methods/in_sqlite/positions_table.h"

#include "expansion/source/source_row.h"
#include "expansion/methods/interrupt_tick.h"
#include "expansion/methods/row_reports.h"
#include "expansion/core/lock_wait_policy.h"
#include "expansion/source/period_values.h"
#include "expansion/values/calendar_date.h"
#include "sqlite/callback_guard.h"

#include <new>
#include <string>

const char* const positions_table_name = "quorvane_positions";

namespace {

// Columns: pos, rid, days, the divided expansion values, then the hidden
// arguments id, first, last and the expansion values as the source has them.
constexpr int pos_column = 0;
constexpr int rid_column = 1;
constexpr int days_column = 2;
constexpr int exp_column = 3;

struct positions_vtab {
    sqlite3_vtab base;
    positions_feed* feed;
    int first_argument;
};

struct positions_cursor {
    sqlite3_vtab_cursor base;
    source_row row;
    std::int64_t position = 0;
    bool done = true;
};

positions_vtab& vtab_of(sqlite3_vtab_cursor* cursor) {
    return *reinterpret_cast<positions_vtab*>(cursor->pVtab);
}

positions_cursor& cursor_of(sqlite3_vtab_cursor* cursor) {
    return *reinterpret_cast<positions_cursor*>(cursor);
}

int connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
    auto* feed = static_cast<positions_feed*>(aux);
    std::string schema = "CREATE TABLE x(pos, rid, days";
    for (std::size_t i = 0; i < feed->exp_count; ++i) schema += ", e" + std::to_string(i);
    schema += ", id HIDDEN, first HIDDEN, last HIDDEN";
    for (std::size_t i = 0; i < feed->exp_count; ++i)
        schema += ", a" + std::to_string(i) + " HIDDEN";
    const int result = sqlite3_declare_vtab(db, (schema + ")").c_str());
    if (result != SQLITE_OK) return result;
    auto* vtab = static_cast<positions_vtab*>(sqlite3_malloc(sizeof(positions_vtab)));
    if (vtab == nullptr) return SQLITE_NOMEM;
    vtab->base = sqlite3_vtab{};
    vtab->feed = feed;
    vtab->first_argument = exp_column + static_cast<int>(feed->exp_count);
    *out = &vtab->base;
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab* vtab) {
    sqlite3_free(vtab);
    return SQLITE_OK;
}

// Every argument must be given, as an equality the outer loop provides.
int best_index(sqlite3_vtab* base, sqlite3_index_info* info) {
    const auto& vtab = *reinterpret_cast<positions_vtab*>(base);
    const int arguments = 3 + static_cast<int>(vtab.feed->exp_count);
    int given = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& constraint = info->aConstraint[i];
        const int argument = constraint.iColumn - vtab.first_argument;
        if (argument < 0 || constraint.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
        if (!constraint.usable) return SQLITE_CONSTRAINT;
        info->aConstraintUsage[i].argvIndex = argument + 1;
        info->aConstraintUsage[i].omit = 1;
        ++given;
    }
    if (given != arguments) return SQLITE_CONSTRAINT;
    info->estimatedCost = 10;
    info->estimatedRows = 10;
    return SQLITE_OK;
}

int open(sqlite3_vtab* base, sqlite3_vtab_cursor** out) {
    void* memory = sqlite3_malloc(sizeof(positions_cursor));
    if (memory == nullptr) return SQLITE_NOMEM;
    auto* cursor = new (memory) positions_cursor();
    const std::size_t exp_count = reinterpret_cast<positions_vtab*>(base)->feed->exp_count;
    const int result = sqlite::guarded_callback([&] {
        cursor->row.size_expansions(exp_count);
        return SQLITE_OK;
    });
    if (result != SQLITE_OK) {
        cursor->~positions_cursor();
        sqlite3_free(memory);
        return result;
    }
    *out = &cursor->base;
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor* base) {
    positions_cursor* cursor = &cursor_of(base);
    cursor->~positions_cursor();
    sqlite3_free(cursor);
    return SQLITE_OK;
}

// Ends the statement when the user interrupted or a lock wait gave up, as
// the writer stops between two of its steps; both are looked at with the
// interrupt check, every expand_job_interrupt_interval rows and positions
// (a lock wait inside the statement, at a cache spill, is rare, and SQLite's
// progress check on the connection ends it as soon as the user asks).
int stop_if_due(const positions_feed& feed) {
    expand_job& job = *feed.job;
    if (job.interrupt_countdown > 1) {
        --job.interrupt_countdown;
        return SQLITE_OK;
    }
    if (interrupt_due(job)) return SQLITE_INTERRUPT;
    return lock_wait_ended(*feed.con) ? SQLITE_ABORT : SQLITE_OK;
}

// Out of the usual row's way: its texts would cost every row the stack check.
[[gnu::noinline]] void report_skipped(positions_feed& feed, sqlite3_value* id) {
    report_null_bound(*feed.job, feed.con->log_stream, feed.reader->row_name(id));
}

int read_arguments(sqlite3_vtab_cursor* base, sqlite3_value** argv) {
    positions_cursor& cursor = cursor_of(base);
    positions_feed& feed = *vtab_of(base).feed;
    cursor.done = true;
    const int stop = stop_if_due(feed);
    if (stop != SQLITE_OK) return stop;
    if (skips_null_bound(feed.reader->params(), argv[1], argv[2])) {
        report_skipped(feed, argv[0]);
        return SQLITE_OK;
    }
    // A refused row ends the statement; the run reports the refusal.
    if (!feed.reader->read_row(argv[0], argv[1], argv[2], argv + 3, cursor.row)) {
        return SQLITE_ERROR;
    }
    // The R function's statement reads the rid from the source itself.
    if (feed.yields_rid) feed.reader->read_rid(argv[0], cursor.row.rid);
    if (cursor.row.first > cursor.row.last) return SQLITE_OK;
    cursor.position = cursor.row.first;
    cursor.done = false;
    ++feed.job->row_count;
    return SQLITE_OK;
}

int filter(sqlite3_vtab_cursor* base, int, const char*, int, sqlite3_value** argv) {
    return sqlite::guarded_callback([&] { return read_arguments(base, argv); });
}

int next(sqlite3_vtab_cursor* base) {
    positions_cursor& cursor = cursor_of(base);
    if (cursor.position == cursor.row.last) {
        cursor.done = true;
        return SQLITE_OK;
    }
    ++cursor.position;
    const positions_feed& feed = *vtab_of(base).feed;
    ++feed.job->row_count;
    return stop_if_due(feed);
}

int eof(sqlite3_vtab_cursor* base) { return cursor_of(base).done ? 1 : 0; }

void result_position(sqlite3_context* context, const run_params& params, std::int64_t period) {
    const std::int64_t position = period_position(params, period);
    if (params.positions == position_kind::numbers) {
        sqlite3_result_int64(context, position);
        return;
    }
    char text[iso_date_size];
    const std::size_t length = write_iso_date(position, text);
    sqlite3_result_text(context, text, static_cast<int>(length), SQLITE_TRANSIENT);
}

// The usual rows: numbers by one, each value the same share, no days.
int plain_column(sqlite3_vtab_cursor* base, sqlite3_context* context, int i) {
    const positions_cursor& cursor = cursor_of(base);
    const auto exp = static_cast<std::size_t>(i - exp_column);
    // What is not set is NULL.
    if (i == pos_column) {
        sqlite3_result_int64(context, cursor.position);
    } else if (i == rid_column) {
        cursor.row.rid.result(context);
    } else if (exp < cursor.row.exp.size() && cursor.row.exp_present[exp]) {
        sqlite3_result_double(context, cursor.row.exp[exp]);
    }
    return SQLITE_OK;
}

// A row of periods, dates or rounded parts.
int calendar_column(sqlite3_vtab_cursor* base, sqlite3_context* context, int i) {
    const positions_cursor& cursor = cursor_of(base);
    const run_params& params = vtab_of(base).feed->reader->params();
    const auto exp = static_cast<std::size_t>(i - exp_column);
    if (i == pos_column) {
        result_position(context, params, cursor.position);
    } else if (i == rid_column) {
        cursor.row.rid.result(context);
    } else if (i == days_column) {
        sqlite3_result_int64(context, period_day_count(params, cursor.row, cursor.position));
    } else if (exp < cursor.row.exp.size() && cursor.row.exp_present[exp]) {
        sqlite3_result_double(context, varying_values(params)
                                           ? period_share(params, cursor.row, exp, cursor.position)
                                           : cursor.row.exp[exp]);
    }
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* base, sqlite3_int64* out) {
    *out = cursor_of(base).position;
    return SQLITE_OK;
}

// Eponymous only: no xCreate, so that no CREATE VIRTUAL TABLE can make one
// that outlives the run.
sqlite3_module make_module(int (*column_of)(sqlite3_vtab_cursor*, sqlite3_context*, int)) {
    sqlite3_module module{};
    module.xConnect = connect;
    module.xBestIndex = best_index;
    module.xDisconnect = disconnect;
    module.xOpen = open;
    module.xClose = close;
    module.xFilter = filter;
    module.xNext = next;
    module.xEof = eof;
    module.xColumn = column_of;
    module.xRowid = rowid;
    return module;
}

// The usual rows get a column function of their own, which neither asks the
// calendar nor keeps a buffer on its stack.
const sqlite3_module plain_module = make_module(plain_column);
const sqlite3_module calendar_module = make_module(calendar_column);

}  // namespace

int register_positions_table(sqlite3* db, positions_feed* feed) {
    const run_params& params = feed->reader->params();
    const bool plain = params.positions == position_kind::numbers &&
                       params.days_col.empty() && !varying_values(params);
    return sqlite3_create_module_v2(db, positions_table_name,
                                    plain ? &plain_module : &calendar_module, feed, nullptr);
}

void drop_positions_table(sqlite3* db) {
    sqlite3_create_module_v2(db, positions_table_name, nullptr, nullptr, nullptr);
}
