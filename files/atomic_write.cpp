#include "files/atomic_write.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace motifs {

namespace {

FileResult failed(const std::string& path, const std::string& reason) {
    return FileResult::failure(FileAction::Write, path, reason);
}

FileResult failed(const std::string& path, int error) {
    return failed(path, std::strerror(error));
}

// A new temporary file beside the target, opened for writing; -1 with errno set when none can be
// made. `mode` passes through the umask as for any new file.
int create_temporary(const std::string& directory, mode_t mode, std::string& name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name =
            directory + "/.motifs-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

FileResult write_file_atomically(const std::string& path, std::string_view bytes) {
    // A link is written through: the file it names gets the bytes and the link stays a link.
    std::string target = path;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr); resolved != nullptr) {
            target = resolved;
            std::free(resolved);
        }
    }

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode)) {
            return failed(path, EISDIR);
        }
        // A device or a pipe would be replaced by a plain file, not written to.
        if (!S_ISREG(existing.st_mode)) {
            return failed(path, "not a regular file");
        }
        // Renaming needs only the directory's permission; a write-protected file stays as it is.
        if (::access(target.c_str(), W_OK) != 0) {
            return failed(path, errno);
        }
    }

    const std::string directory = directory_of(target);
    std::string temporary;
    const int fd = create_temporary(directory, exists ? 0600 : 0666, temporary);
    if (fd < 0) {
        return failed(path, errno);
    }
    if (exists) {
        // The replaced file keeps its permissions and, where we may, its owner.
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd, existing.st_uid, existing.st_gid);
        }
    }

    const bool written = write_all(fd, bytes) &&
                         (!exists || ::fchmod(fd, existing.st_mode & 07777) == 0) &&
                         ::fsync(fd) == 0;
    const int write_error = errno;
    if (::close(fd) != 0 || !written) {
        const int error = written ? errno : write_error;
        ::unlink(temporary.c_str());
        return failed(path, error);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failed(path, error);
    }

    // The new name itself must reach the disk too, or a crash could bring back the old file.
    if (const int dir_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir_fd >= 0) {
        ::fsync(dir_fd);
        ::close(dir_fd);
    }
    return FileResult::success();
}

} // namespace motifs
