#ifndef QUORVANE_SQLITE_SQLITE_CON_H
#define QUORVANE_SQLITE_SQLITE_CON_H

#include <sqlite3.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

namespace sqlite {

// One SQLite database connection: owns the handle, a scratch statement and the
// file name, and reports every step on a log stream that it does not own.
// The log stream must outlive the connection (the destructor writes to it).
// Members report failures through results, last_result and log lines; none throws.
class sqlite_con {
public:
    static const int CON_CLOSED = 0;
    static const int CON_OPEN = 1;
    static const int CON_ERROR = -1;
    static const int COM_COMMITTED = 0;
    static const int COM_BEGIN = 1;

    static const int SYNC_OFF = 0;
    static const int SYNC_NORMAL = 1;
    static const int SYNC_FULL = 2;
    static const std::string JRNL_DELETE;
    static const std::string JRNL_TRUNCATE;
    static const std::string JRNL_MEMORY;
    static const std::string JRNL_PERSIST;
    static const std::string JRNL_WAL;
    static const std::string JRNL_OFF;

    // How long one wait for a lock held by another connection may last, unless
    // lock_wait_ms says otherwise.
    static const int BUSY_TIMEOUT_MS = 5000;
    // SQLite's virtual machine calls the progress check every PROGRESS_STEPS
    // steps, a fraction of a millisecond of work; the check asks stop_waiting
    // when PROGRESS_GAP_MS have passed since the last question. A caller that
    // asks often itself, between rows, through stop_requested, is left to do so.
    static const int PROGRESS_STEPS = 10000;
    static const int PROGRESS_GAP_MS = 100;

    sqlite3* db;
    sqlite3_stmt* stmt;
    std::string db_file;
    int con_status;
    int com_status;
    int last_result;
    std::stringstream sql_stream;
    std::ostream& log_stream;
    int verbose;
    // The journal mode that the file had when it was opened; close puts it back.
    std::string journal_mode;
    // Asked between the sleeps of a lock wait and, within PROGRESS_GAP_MS of
    // the last question, while a statement runs; true ends the wait or the
    // statement at once (a user interrupt, say). Null: nothing is ever cut short.
    bool (*stop_waiting)();
    // The longest wait for a lock (BUSY_TIMEOUT_MS unless set).
    std::int64_t lock_wait_ms;
    // The synchronous level that set_sync last set (-1 before it did); with
    // log_sync_once, set_sync logs a level only when it differs from it.
    int sync_level;
    bool log_sync_once;
    // A lock wait ran out of time, or stop_waiting ended one. SQLite does not
    // report every such failure (a cache spill that cannot lock is silent), so
    // a caller that must not go on without its lock checks these.
    bool lock_wait_expired;
    bool lock_wait_stopped;
    // stop_waiting ended a statement, which failed with SQLITE_INTERRUPT; every
    // later long statement fails so too, until the next begin.
    bool statement_stopped;

    sqlite_con(const std::string& db_file, std::ostream& log_stream, int verbose);
    sqlite_con(const sqlite_con&) = delete;
    ~sqlite_con();
    // Copies only the last result code.
    sqlite_con& operator=(const sqlite_con& other);

    // Opens for reading and writing and creates a missing file.
    bool open();
    // Opens with the given sqlite3_open_v2 flags.
    bool open(int flags);
    // Takes the write lock at once (BEGIN IMMEDIATE), so that the transaction
    // never has to give up half way for want of it.
    bool begin();
    bool commit();
    // Rolls back an open transaction; true also when SQLite rolled it back itself.
    bool rollback();
    bool exec_callback(const std::string& sql, int (*callback)(void*, int, char**, char**),
                       void* data);
    // Rolls back a transaction that was not committed, puts the settings back
    // and closes.
    bool close();

    std::string sqlite_result(unsigned int code);
    // Writes prefix, the result message of code and end: the shape of every error line.
    void log_result(const char* prefix, int code, const char* end = "\n");

    int insert_sql(const std::string& sql);
    int get_count_value(const std::string& sql);
    bool create_table(const std::string& sql);
    bool create_index(const std::string& index_name, const std::string& table_name,
                      const char* columns);
    bool drop_table(const std::string& table_name);
    int get_max_id_val(const std::string& table_name);

    bool set_sync(const int& level);
    bool set_con_journal(const std::string& mode);

    // Replaces SQLite's plain busy timeout, which can neither be cut short nor
    // tell anyone that it gave up: waits in short sleeps, BUSY_TIMEOUT_MS at
    // most per wait (lock_wait_ms), asking stop_waiting between the sleeps.
    void install_lock_wait();
    // Lets stop_waiting end any statement, however long SQLite works on it
    // (a sort, a search, a cache spill).
    void install_progress_check();
    // Asks stop_waiting now (false when it is null); the progress check then
    // waits PROGRESS_GAP_MS before it asks again.
    bool stop_requested();

private:
    static int wait_for_lock(void* con, int tries);
    static int check_progress(void* con);
    // When the present wait began.
    std::int64_t wait_started_ms;
    // When stop_waiting was last asked outside a lock wait.
    std::int64_t stop_asked_ms;
};

}  // namespace sqlite

#endif
