#include "files/kept_attributes.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/system_calls.h"

namespace motifs {

namespace {

namespace sys = system_calls;

bool refused_by_file_system(int error) {
    return error == EPERM || error == EACCES || error == ENOTSUP || error == EOPNOTSUPP;
}

// Gives the new file every extended attribute of the old one, ACLs included; 0, Cannot_Keep, or
// the errno that stopped it.
int copy_attributes(const OldFile& old_file, int to) {
    const std::string& from = old_file.path;
    std::vector<char> names;
    for (int attempt = 0;; ++attempt) {
        const ssize_t size = sys::llistxattrat(old_file.directory, old_file.name, from, nullptr, 0);
        if (size <= 0) {
            return size == 0 || errno == ENOTSUP ? 0 : errno;
        }
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got =
            sys::llistxattrat(old_file.directory, old_file.name, from, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        // The list grew in between: ask again.
        if (errno != ERANGE || attempt == 3) {
            return errno;
        }
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        const ssize_t size = sys::lgetxattr(from, name, nullptr, 0);
        if (size < 0) {
            if (errno == ENODATA) {
                continue; // removed in between
            }
            return errno;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = sys::lgetxattr(from, name, value.data(), value.size());
        if (got < 0) {
            return errno;
        }
        if (sys::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got)) != 0) {
            return refused_by_file_system(errno) ? Cannot_Keep : errno;
        }
    }
    return 0;
}

} // namespace

int keep_attributes(int fd, const struct stat& made, const OldFile& old_file) {
    const struct stat& old_info = old_file.info;
    const bool other_owner = made.st_uid != old_info.st_uid || made.st_gid != old_info.st_gid;
    if (other_owner && sys::fchown(fd, old_info.st_uid, old_info.st_gid) != 0) {
        return errno == EPERM ? Cannot_Keep : errno;
    }
    // After the owner, which would clear the set-user-ID bit; not needed when the file was made
    // with the old file's permissions.
    if ((other_owner || (made.st_mode & 07777) != (old_info.st_mode & 07777)) &&
        sys::fchmod(fd, old_info.st_mode & 07777) != 0) {
        return errno;
    }
    return copy_attributes(old_file, fd);
}

} // namespace motifs
