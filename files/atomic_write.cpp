#include "files/atomic_write.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace motifs {

namespace {

FileResult failed(const std::string& path, const std::string& reason) {
    return FileResult::failure("Cannot write \"" + path + "\": " + reason + ".", reason);
}

FileResult failed(const std::string& path, int error) {
    return failed(path, std::strerror(error));
}

// Mode for a file that did not exist yet: what open() would have given it.
mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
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
    struct stat existing {};
    mode_t mode = new_file_mode();
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            return failed(path, EISDIR);
        }
        // A device or a pipe would be replaced by a plain file, not written to.
        if (!S_ISREG(existing.st_mode)) {
            return failed(path, "not a regular file");
        }
        mode = existing.st_mode & 07777;
    }

    const std::string directory = directory_of(path);
    std::string temporary = directory + "/.motifs-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return failed(path, errno);
    }

    const bool written = write_all(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int write_error = errno;
    if (::close(fd) != 0 || !written) {
        const int error = written ? errno : write_error;
        ::unlink(temporary.c_str());
        return failed(path, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failed(path, error);
    }

    // The new name itself must reach the disk too, or a crash could bring back the old file.
    if (const int dir_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY); dir_fd >= 0) {
        ::fsync(dir_fd);
        ::close(dir_fd);
    }
    return FileResult::success();
}

} // namespace motifs
