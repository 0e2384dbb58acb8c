/*
 * Checks that a database file is refused while this same process holds a lock on it or has it open
 * in WAL mode. holds_posix_lock is fed lock listings as text, and check_file_not_shared is run on
 * real files while open_file objects stand in for another SQLite library. Each open_file holds its
 * descriptor and lock until its scope ends, so the blocks decide what is in use at each call.
 */
#include "test_db.h"

#include "expansion/core/expansion_error.h"
#include "expansion/run/shared_file_check.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <sstream>

namespace {

// A descriptor of this process on a file, as another SQLite library would hold
// one; with a lock, a POSIX lock on one byte, as SQLite takes them.
class open_file {
public:
    // O_CREAT is needed because a -journal or -shm file may not exist when a lock on it is wanted.
    open_file(const std::string& path, bool lock) : fd_(open(path.c_str(), O_RDWR | O_CREAT, 0600)) {
        EXPECT_GE(fd_, 0) << path;
        if (lock) {
            struct flock byte{};
            byte.l_type = F_WRLCK;
            byte.l_whence = SEEK_SET;
            // POSIX allows a lock beyond the end of a file, so this offset works on a small
            // database too.
            byte.l_start = 0x40000000;
            byte.l_len = 1;
            EXPECT_EQ(fcntl(fd_, F_SETLK, &byte), 0) << path;
        }
    }
    // Closing any descriptor of a file drops all POSIX locks the process holds on that file, so
    // this also ends the lock taken above.
    ~open_file() { close(fd_); }
    // A copy would close the same descriptor twice.
    open_file(const open_file&) = delete;
    open_file& operator=(const open_file&) = delete;

private:
    int fd_;
};

// Turns the outcome into text that can be compared: the message of the refusal, or an empty string
// when the file was accepted.
std::string refusal(const std::string& path) {
    try {
        check_file_not_shared(path);
    } catch (const expansion_error& error) {
        return error.what();
    }
    return "";
}

std::string in_use(const std::string& path) {
    return "[expand_table] '" + path +
           "' is in use by another SQLite connection in this R session (an open transaction or an "
           "unfinished result); finish it, or disconnect, and try again.";
}

std::string open_in_wal_mode(const std::string& path) {
    return "[expand_table] '" + path +
           "' is open in WAL mode through another SQLite library in this R session; disconnect "
           "that connection (even an idle one), and try again.";
}

const char* const rollback_db = "CREATE TABLE t(a); INSERT INTO t VALUES (1);";
const char* const wal_db = "PRAGMA journal_mode = WAL; CREATE TABLE t(a); INSERT INTO t VALUES (1);";

}  // namespace

TEST(HoldsPosixLock, CountsOnlyLocksThisProcessHoldsOnTheFileInodes) {
    const pid_t pid = 4242;
    const std::vector<ino_t> inodes{10953415, 77};
    // Only a lock that is held, of type POSIX, with this pid and one of these inodes counts. Lines
    // marked "->" are waiting for a lock, not holding it. The inodes 109534150 and 1095341 are one
    // digit longer and shorter than 10953415, which catches a comparison by prefix.
    const std::pair<std::string, bool> cases[] = {
        {"1: POSIX  ADVISORY  WRITE 4242 fe:00:10953415 1073741825 1073741825", true},
        {"2: POSIX  ADVISORY  READ 4242 fe:00:77 128 128", true},
        // The device printed is the superblock's; it is not compared.
        {"1: POSIX  ADVISORY  READ 4242 00:2f:10953415 1073741826 1073742335", true},
        {"1: POSIX  ADVISORY  WRITE 4243 fe:00:10953415 1073741825 1073741825", false},
        {"1: -> POSIX  ADVISORY  WRITE 4242 fe:00:10953415 1073741825 1073741825", false},
        {"1: OFDLCK ADVISORY  WRITE -1 fe:00:10953415 0 EOF", false},
        {"1: FLOCK  ADVISORY  WRITE 4242 fe:00:10953415 0 EOF", false},
        {"1: LEASE  ACTIVE    READ 4242 fe:00:10953415 0 EOF", false},
        {"1: POSIX  ADVISORY  WRITE 4242 fe:00:109534150 0 EOF", false},
        {"1: POSIX  ADVISORY  WRITE 4242 fe:00:1095341 0 EOF", false},
        {"1: POSIX  ADVISORY  WRITE 4242 <none>:0 0 EOF", false},
        {"", false},
        {"1: POSIX  ADVISORY  WRITE 4242 fe:00:10953415 1073741825 1073741825\n"
         "1: -> POSIX  ADVISORY  WRITE 5000 fe:00:10953415 1073741825 1073741825",
         true},
        {"1: -> POSIX  ADVISORY  WRITE 4242 fe:00:10953415 1073741825 1073741825\n"
         "2: POSIX  ADVISORY  READ 4242 fe:00:77 128 128",
         true},
    };
    for (const auto& [text, held] : cases) {
        std::istringstream proc_locks(text);
        EXPECT_EQ(holds_posix_lock(proc_locks, pid, inodes), held) << text;
    }
}

TEST(CheckFileNotShared, RefusesAFileThisProcessLocksOrHasOpenInWalModeWithItsOwnReason) {
    const test_db rollback(rollback_db);
    const test_db wal(wal_db);
    EXPECT_EQ(refusal(rollback.path() + ".missing"), "");
    EXPECT_EQ(refusal(rollback.path()), "");
    // WAL mode alone is no reason to refuse: no descriptor of this process is open on the file
    // here.
    EXPECT_EQ(refusal(wal.path()), "");
    {
        // An idle descriptor holds no lock that our close could drop.
        const open_file idle(rollback.path(), false);
        EXPECT_EQ(refusal(rollback.path()), "");
    }
    {
        const open_file locked(rollback.path(), true);
        EXPECT_EQ(refusal(rollback.path()), in_use(rollback.path()));
        // The file of a URI, which SQLite opens as well as the plain path.
        for (const std::string& uri : {"file:" + rollback.path(), "file://" + rollback.path() +
                                                                      "?mode=rw"}) {
            // The message must repeat the URI as it was given, not the path found in it.
            EXPECT_EQ(refusal(uri), in_use(uri));
        }
    }
    {
        // The lock is on the journal, yet the message names the database, which is the path the
        // caller knows.
        const open_file locked(rollback.path() + "-journal", true);
        EXPECT_EQ(refusal(rollback.path()), in_use(rollback.path()));
    }
    {
        // Only the -shm file is open and locked here, so the refusal is for use, not for WAL mode.
        const open_file locked(wal.path() + "-shm", true);
        EXPECT_EQ(refusal(wal.path()), in_use(wal.path()));
    }
    {
        // Our close would checkpoint and unlink -wal/-shm under that user.
        const open_file connected(wal.path(), false);
        EXPECT_EQ(refusal(wal.path()), open_in_wal_mode(wal.path()));
        // With both reasons present, the WAL refusal wins over the one for a lock.
        const open_file locked(wal.path() + "-shm", true);
        EXPECT_EQ(refusal(wal.path()), open_in_wal_mode(wal.path()));
    }
}
