#include "files/system_calls.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

// listxattrat() has no wrapper in the C libraries of today's distributions, nor a number in
// their kernel headers yet; it has the same number on every architecture with the common table.
#if defined(SYS_listxattrat)
#define Listxattrat_Number SYS_listxattrat
#elif defined(__x86_64__) || defined(__aarch64__) || defined(__riscv)
#define Listxattrat_Number 465
#endif

namespace motifs::system_calls {

namespace {

Filter g_filter = nullptr;

int refusal(const char* call) {
    return g_filter == nullptr ? 0 : g_filter(call);
}

template <typename Call> auto run(const char* name, Call call) -> decltype(call()) {
    if (const int error = refusal(name); error != 0) {
        errno = error;
        return -1;
    }
    return call();
}

} // namespace

void set_filter(Filter filter) {
    g_filter = filter;
}

int open(const std::string& path, int flags, mode_t mode) {
    return run("open", [&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); });
}
int openat(int directory, const std::string& name, int flags, mode_t mode) {
    return run("openat",
               [&] { return ::openat(directory, name.c_str(), flags | O_CLOEXEC, mode); });
}
int open_tmpfile(int directory, mode_t mode) {
    return run("open_tmpfile",
               [&] { return ::openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode); });
}
int close(int fd) {
    const int error = refusal("close");
    const int result = ::close(fd);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return result;
}
ssize_t pread(int fd, char* buffer, std::size_t size, off_t offset) {
    return run("pread", [&] { return ::pread(fd, buffer, size, offset); });
}
ssize_t pwrite(int fd, const char* bytes, std::size_t size, off_t offset) {
    return run("pwrite", [&] { return ::pwrite(fd, bytes, size, offset); });
}
bool pwrite_all(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written = pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}
int fsync(int fd) {
    return run("fsync", [&] { return ::fsync(fd); });
}
int syncfs(int fd) {
    return run("syncfs", [&] { return ::syncfs(fd); });
}
int ftruncate(int fd, off_t size) {
    return run("ftruncate", [&] { return ::ftruncate(fd, size); });
}
int fchmod(int fd, mode_t mode) {
    return run("fchmod", [&] { return ::fchmod(fd, mode); });
}
int fchown(int fd, uid_t owner, gid_t group) {
    return run("fchown", [&] { return ::fchown(fd, owner, group); });
}
int fstat(int fd, struct stat* info) {
    return run("fstat", [&] { return ::fstat(fd, info); });
}
int stat(const std::string& path, struct stat* info) {
    return run("stat", [&] { return ::stat(path.c_str(), info); });
}
int lstat(const std::string& path, struct stat* info) {
    return run("lstat", [&] { return ::lstat(path.c_str(), info); });
}
int fstatat(int directory, const std::string& name, struct stat* info, int flags) {
    return run("fstatat", [&] { return ::fstatat(directory, name.c_str(), info, flags); });
}
ssize_t readlink(const std::string& path, char* buffer, std::size_t size) {
    return run("readlink", [&] { return ::readlink(path.c_str(), buffer, size); });
}
int faccessat(int directory, const std::string& name, int mode) {
    return run("faccessat", [&] { return ::faccessat(directory, name.c_str(), mode, 0); });
}
ssize_t llistxattrat(int directory, const std::string& name, const std::string& path, char* names,
                     std::size_t size) {
    return run("llistxattr", [&] {
#ifdef Listxattrat_Number
        // The kernel's own lookup from the directory, where a path through /proc costs three
        // times as much; asked until a kernel says it has no such call, or a filter of system
        // calls that does not know it refuses it (EPERM, which the call itself never gives).
        static std::atomic<bool> has_listxattrat{true};
        if (has_listxattrat.load(std::memory_order_relaxed)) {
            const long got = ::syscall(Listxattrat_Number, directory, name.c_str(),
                                       AT_SYMLINK_NOFOLLOW, names, size);
            if (got >= 0 || (errno != ENOSYS && errno != EPERM)) {
                return static_cast<ssize_t>(got);
            }
            has_listxattrat.store(false, std::memory_order_relaxed);
        }
#else
        static_cast<void>(directory);
        static_cast<void>(name);
#endif
        return ::llistxattr(path.c_str(), names, size);
    });
}
ssize_t lgetxattr(const std::string& path, const char* name, char* value, std::size_t size) {
    return run("lgetxattr", [&] { return ::lgetxattr(path.c_str(), name, value, size); });
}
int fsetxattr(int fd, const char* name, const char* value, std::size_t size) {
    return run("fsetxattr", [&] { return ::fsetxattr(fd, name, value, size, 0); });
}
int linkat(int from_directory, const std::string& from, int to_directory, const std::string& to,
           int flags) {
    return run("linkat", [&] {
        return ::linkat(from_directory, from.c_str(), to_directory, to.c_str(), flags);
    });
}
int renameat(int directory, const std::string& from, const std::string& to) {
    return run("renameat",
               [&] { return ::renameat(directory, from.c_str(), directory, to.c_str()); });
}
int unlinkat(int directory, const std::string& name) {
    return run("unlinkat", [&] { return ::unlinkat(directory, name.c_str(), 0); });
}
int renameat2(int from_directory, const std::string& from, int to_directory, const std::string& to,
              unsigned flags) {
    return run("renameat2", [&] {
        return ::renameat2(from_directory, from.c_str(), to_directory, to.c_str(), flags);
    });
}
int mkdirat(int directory, const std::string& name, mode_t mode) {
    return run("mkdirat", [&] { return ::mkdirat(directory, name.c_str(), mode); });
}
int rmdirat(int directory, const std::string& name) {
    return run("rmdir", [&] { return ::unlinkat(directory, name.c_str(), AT_REMOVEDIR); });
}

} // namespace motifs::system_calls
