#ifndef QUORVANE_EXPANSION_RUN_SHARED_FILE_CHECK_H
#define QUORVANE_EXPANSION_RUN_SHARED_FILE_CHECK_H

#include <string>

// Throws expansion_error (src/expansion/core/expansion_error.h) when this process already uses
// the database file through another SQLite library in a way that opening and closing it
// here would break: one message for a WAL file open elsewhere, one for a lock held. The
// file is the one SQLite opens for db_path (a "file:" URI's path, say); nothing happens
// when it does not exist or is in memory.
//
// POSIX locks belong to the process, so closing our descriptor of the file drops the
// locks another SQLite library in this process holds on it, and that library's WAL
// bookkeeping is invisible to ours, which then checkpoints and unlinks -wal/-shm as
// if it were the only user. The check runs on Linux only, where /proc shows what
// this process holds; elsewhere, and where /proc is missing, it sees nothing.
void check_file_not_shared(const std::string& db_path);

#ifdef __linux__
#include <sys/types.h>

#include <istream>
#include <vector>

// Whether the text of /proc/locks lists a POSIX lock held (not waited for) by
// process pid on one of the inodes. Separate from the check so that the format's
// traps can be tried on sample lines.
bool holds_posix_lock(std::istream& proc_locks, pid_t pid, const std::vector<ino_t>& inodes);
#endif

#endif
