#include "files/regular_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/descriptor_io.h"
#include "files/file_identity.h"
#include "files/system_calls.h"

namespace motifs {

namespace sys = system_calls;

// Through the system-call layer, so that the tests that swap a directory before each call of a
// run see the reads' calls too.
OpenedFile open_regular_file(const std::string& path, const struct stat* seen) {
    OpenedFile opened;
    struct stat before {};
    if (seen != nullptr) {
        before = *seen;
    } else if (sys::stat(path, &before) != 0) {
        opened.error = errno;
        return opened;
    }
    if (S_ISDIR(before.st_mode)) {
        opened.error = EISDIR;
        return opened;
    }
    if (!S_ISREG(before.st_mode)) {
        opened.not_regular = true;
        return opened;
    }
    const int fd = sys::open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        opened.error = errno;
        return opened;
    }
    struct stat after {};
    const bool stated = sys::fstat(fd, &after) == 0;
    if (!stated || !S_ISREG(after.st_mode)) {
        opened.error = stated ? 0 : errno;
        opened.not_regular = stated;
        sys::close(fd);
        return opened;
    }
    // O_NONBLOCK may stay: it changes nothing for the reads of a regular file.
    opened.fd = fd;
    opened.identity = identity_of(after);
    return opened;
}

FileResult read_regular_file(const std::string& path, std::size_t most, std::string& bytes,
                             FileIdentity* identity) {
    bytes.clear();
    const OpenedFile opened = open_regular_file(path);
    if (identity != nullptr) {
        *identity = opened.fd >= 0 ? opened.identity : FileIdentity{};
    }
    if (opened.not_regular) {
        return FileResult::failure(FileAction::Read, path, "not a regular file");
    }
    if (opened.fd < 0) {
        return FileResult::failure(FileAction::Read, path, std::strerror(opened.error));
    }
    const Descriptor file(opened.fd);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return FileResult::failure(FileAction::Read, path, std::strerror(errno));
    }
    const auto too_big = [&] {
        bytes.clear();
        return FileResult::failure(FileAction::Read, path,
                                   "larger than " + std::to_string(most >> 20) + " MiB");
    };
    if (static_cast<unsigned long long>(info.st_size) > most) {
        return too_big();
    }
    // Read to the end, whatever the size said: the file may grow or shrink meanwhile.
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > most) {
                return too_big();
            }
            bytes.resize(std::min(most + 1, size * 2));
        }
        const ssize_t got = read_waiting(file.get(), bytes.data() + size, bytes.size() - size);
        if (got < 0) {
            bytes.clear();
            return FileResult::failure(FileAction::Read, path, std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        size += static_cast<std::size_t>(got);
    }
    if (size > most) {
        return too_big();
    }
    bytes.resize(size);
    return FileResult::success(path);
}

} // namespace motifs
