#include "expansion/run/shared_file_check.h"

// The check reads what this process holds from Linux's /proc (its open
// descriptors in /proc/self/fd, its locks in /proc/locks). Other systems show
// neither, so there it is a no-op: the help page of expand_table() tells the
// caller which connections to finish or close first.
#ifdef __linux__

#include "expansion/run/database_file.h"
#include "expansion/core/expansion_error.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The inodes of the database file and of those of its companion files that exist.
std::vector<ino_t> database_inodes(const std::string& db_path, const struct stat& db) {
    std::vector<ino_t> inodes{db.st_ino};
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        struct stat companion;
        if (stat((db_path + suffix).c_str(), &companion) == 0) inodes.push_back(companion.st_ino);
    }
    return inodes;
}

// A database in WAL mode has 2 in both its read and its write format version byte.
bool wal_header(int fd) {
    unsigned char header[20];
    return pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
           header[18] == 2 && header[19] == 2;
}

// Whether a descriptor of this process already refers to the database file, and
// the file is a WAL database. The header is read through that descriptor: opening
// and closing one of our own is the very thing that drops the other library's locks.
bool wal_file_open_elsewhere(const struct stat& db) {
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) return false;
    const int own_fd = dirfd(fds);
    bool open_as_wal = false;
    while (const dirent* entry = readdir(fds)) {
        if (entry->d_name[0] == '.') continue;
        const int fd = std::atoi(entry->d_name);
        struct stat target;
        if (fd == own_fd || fstat(fd, &target) != 0) continue;
        if (target.st_dev == db.st_dev && target.st_ino == db.st_ino && wal_header(fd)) {
            open_as_wal = true;
            break;
        }
    }
    closedir(fds);
    return open_as_wal;
}

}  // namespace

// A line reads "id: POSIX ADVISORY WRITE pid maj:min:inode start end". A waiter
// has "->" after the id, which shifts every field, and holds nothing yet. OFD,
// flock and lease locks belong to an open file, not to the process, so our
// close does not release them.
//
// Only the inode is compared, not the device: /proc/locks prints the device of
// the file system's superblock, which is not st_dev where the file system reports
// another one (btrfs subvolumes, overlay mounts). Limited to this process's own
// locks, an inode number that matches on another device is rare, and refusing
// then is the safe mistake.
bool holds_posix_lock(std::istream& proc_locks, pid_t pid, const std::vector<ino_t>& inodes) {
    std::string line;
    while (std::getline(proc_locks, line)) {
        std::istringstream fields(line);
        std::string id, type, mode, access, file;
        long lock_pid = 0;
        if (!(fields >> id >> type >> mode >> access >> lock_pid >> file)) continue;
        if (type != "POSIX" || lock_pid != pid) continue;
        const std::size_t colon = file.rfind(':');
        if (colon == std::string::npos) continue;
        const char* digits = file.c_str() + colon + 1;
        char* end = nullptr;
        const unsigned long long inode = std::strtoull(digits, &end, 10);
        if (end == digits || *end != '\0') continue;
        if (std::find(inodes.begin(), inodes.end(), static_cast<ino_t>(inode)) != inodes.end()) {
            return true;
        }
    }
    return false;
}

void check_file_not_shared(const std::string& db_path) {
    const std::string file = database_file(db_path);
    struct stat db;
    if (file.empty() || stat(file.c_str(), &db) != 0) return;
    // Finishing a transaction would not help here: any connection keeps the WAL state.
    if (wal_file_open_elsewhere(db)) {
        throw expansion_error("[expand_table] '" + db_path +
                              "' is open in WAL mode through another SQLite library in this R "
                              "session; disconnect that connection (even an idle one), and try "
                              "again.",
                              failure_kind::in_use);
    }
    std::ifstream proc_locks("/proc/locks");
    if (holds_posix_lock(proc_locks, getpid(), database_inodes(file, db))) {
        throw expansion_error("[expand_table] '" + db_path +
                              "' is in use by another SQLite connection in this R session (an "
                              "open transaction or an unfinished result); finish it, or "
                              "disconnect, and try again.",
                              failure_kind::in_use);
    }
}

#else

void check_file_not_shared(const std::string&) {}

#endif
