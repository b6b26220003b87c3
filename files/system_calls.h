#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <sys/types.h>

namespace motifs::system_calls {

/// Decides, before each system call that writing a file makes, whether the call runs: 0 lets it
/// run, an errno value makes it fail with that error instead (a close still closes). `call` is
/// the call's name as in its manual page ("open", "write", "rename"...), except "open_tmpfile"
/// for the open of an unnamed temporary file.
using Filter = int (*)(const char* call);

/// Puts `filter` before every such call, for tests that fail each call in turn; nullptr, the
/// default, lets every call run.
void set_filter(Filter filter);

// The calls themselves, each as its manual page has it but for the filter before it. Every
// system call of a write goes through here, so that tests can fail each one in turn. Every
// descriptor opened here is closed on exec.

int open(const std::string& path, int flags, mode_t mode = 0);
int openat(int directory, const std::string& name, int flags, mode_t mode = 0);
/// An unnamed file in the directory open as `directory` (O_TMPFILE), open for reading and
/// writing.
int open_tmpfile(int directory, mode_t mode);
/// A refused close still closes: the descriptor is gone either way, as after a real failure.
int close(int fd);
ssize_t pread(int fd, char* buffer, std::size_t size, off_t offset);
ssize_t pwrite(int fd, const char* bytes, std::size_t size, off_t offset);
/// Writes all of `bytes` from `offset` on through pwrite above, going on through signals; false,
/// with errno set, when a write fails.
bool pwrite_all(int fd, std::string_view bytes, off_t offset = 0);
int fsync(int fd);
int syncfs(int fd);
int ftruncate(int fd, off_t size);
int fchmod(int fd, mode_t mode);
int fchown(int fd, uid_t owner, gid_t group);
int fstat(int fd, struct stat* info);
int stat(const std::string& path, struct stat* info);
int lstat(const std::string& path, struct stat* info);
int fstatat(int directory, const std::string& name, struct stat* info, int flags);
ssize_t readlink(const std::string& path, char* buffer, std::size_t size);
int faccessat(int directory, const std::string& name, int mode);
/// The extended attributes' names of `name` in the directory open as `directory`, not following
/// a link: by listxattrat() where the kernel has it (Linux 6.13 on), else by llistxattr() of
/// `path`, which names the same file. The filter sees "llistxattr".
ssize_t llistxattrat(int directory, const std::string& name, const std::string& path, char* names,
                     std::size_t size);
ssize_t lgetxattr(const std::string& path, const char* name, char* value, std::size_t size);
int fsetxattr(int fd, const char* name, const char* value, std::size_t size);
int linkat(int from_directory, const std::string& from, int to_directory, const std::string& to,
           int flags);
/// Renames `from` to `to`, both in the directory open as `directory`.
int renameat(int directory, const std::string& from, const std::string& to);
int unlinkat(int directory, const std::string& name);
/// Renames `from` in the directory open as `from_directory` to `to` in `to_directory`, with
/// renameat2()'s flags (RENAME_EXCHANGE, RENAME_NOREPLACE).
int renameat2(int from_directory, const std::string& from, int to_directory, const std::string& to,
              unsigned flags);
int mkdirat(int directory, const std::string& name, mode_t mode);
/// Removes the empty directory `name` in the directory open as `directory`; the filter sees
/// "rmdir".
int rmdirat(int directory, const std::string& name);

} // namespace motifs::system_calls
