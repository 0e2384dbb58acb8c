// The row callback on any source row that SQLite could hand it: every text
// (id, range bounds, two copy values, two expansion values) arbitrary bytes or
// NULL. Beyond the sanitizers' findings, the rows it inserts must be the ones
// it counts, with running ids, the positions of the range, the source id and
// the copy values unchanged (c2 is an INTEGER column, so its plain integers are
// bound as integers, as in a run).
//
// Input: one byte whose bits 0 to 6 make the matching text NULL, then the texts
// separated by NUL bytes, as C strings end; missing texts are empty.

#include "expansion/expansion.h"
#include "expansion/methods/expand_job.h"
#include "fuzz_r_session.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int field_count = 7;
// Longer ranges would only spend the time budget on inserts.
constexpr std::uint64_t most_positions = 4096;

struct fixture {
    std::ostringstream log;
    sqlite::sqlite_con con{":memory:", log, 0};
    sqlite::sqlite_stmt stmt{con};
    sqlite3_stmt* summary = nullptr;

    fixture() {
        start_fuzz_r_session();
        con.open();
        create_output_table(con, "out", "pos", {"c1", "c2"}, {"TEXT", "INTEGER"}, {"e1", "e2"}, false);
        prepare_insert_statement(stmt, "out", "pos", {"c1", "c2"}, {"e1", "e2"}, false);
        sqlite3_prepare_v2(con.db,
                           "SELECT count(*), min(id), max(id), min(pos), max(pos),"
                           " count(*) FILTER (WHERE rid IS NOT ?1 OR c1 IS NOT ?2 OR c2 IS NOT ?3)"
                           " FROM out",
                           -1, &summary, nullptr);
    }
};

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "expand_callback_fuzz: %s\n", what);
    std::abort();
}

// Never destroyed: R starts once per process and ends with it.
fixture& shared_fixture() {
    static fixture* f = new fixture;
    return *f;
}

void bind_text_or_null(sqlite3_stmt* statement, int index, const char* text) {
    if (text == nullptr) {
        sqlite3_bind_null(statement, index);
    } else {
        sqlite3_bind_text(statement, index, text, -1, SQLITE_TRANSIENT);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    shared_fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fixture& f = shared_fixture();
    if (size == 0) return 0;
    std::vector<std::string> texts(field_count);
    int field = 0;
    for (std::size_t i = 1; i < size && field < field_count; ++i) {
        if (data[i] == 0) {
            ++field;
        } else {
            texts[field] += static_cast<char>(data[i]);
        }
    }
    char* row[field_count];
    for (int i = 0; i < field_count; ++i) {
        row[i] = (data[0] >> i) & 1 ? nullptr : texts[i].data();
    }

    const bool has_range = row[1] != nullptr && row[2] != nullptr;
    const std::int64_t first = has_range ? std::strtoll(row[1], nullptr, 10) : 0;
    const std::int64_t last = has_range ? std::strtoll(row[2], nullptr, 10) : 0;
    std::uint64_t positions = 0;
    if (has_range && first <= last) {
        const std::uint64_t span =
            static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(first);
        if (span >= most_positions) return 0;
        positions = span + 1;
    }

    sqlite3_exec(f.con.db, "DELETE FROM out", nullptr, nullptr, nullptr);
    f.stmt.id_counter = 0;
    const char integer_copy[] = {0, 1};
    // Copy columns 3 and 4, expansion columns 5 and 6.
    expand_job job = make_expand_job(f.stmt, 2, 2, integer_copy);
    require(expand_callback(&job, field_count, row, nullptr) == 0,
            "the callback stopped the query");
    f.log.str("");

    if (row[0] == nullptr) {
        sqlite3_bind_null(f.summary, 1);
    } else {
        sqlite3_bind_int64(f.summary, 1, std::strtoll(row[0], nullptr, 10));
    }
    bind_text_or_null(f.summary, 2, row[3]);
    bind_text_or_null(f.summary, 3, row[4]);
    require(sqlite3_step(f.summary) == SQLITE_ROW, "the output table cannot be read");
    const auto column = [&](int i) { return sqlite3_column_int64(f.summary, i); };
    const auto count = static_cast<std::uint64_t>(column(0));
    require(count == positions, "one row per position");
    require(job.findings.failed_inserts == 0 && static_cast<std::uint64_t>(job.row_count) == count,
            "the count is the rows inserted");
    if (count > 0) {
        require(column(1) == 1 && static_cast<std::uint64_t>(column(2)) == count,
                "ids run from 1 without gaps");
        require(column(3) == first && column(4) == last, "positions are the range");
        require(column(5) == 0, "source id and copy values are stored unchanged");
    }
    sqlite3_reset(f.summary);
    return 0;
}
