#include "files/atomic_write.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/kept_attributes.h"
#include "files/pending_files.h"
#include "files/system_calls.h"

namespace motifs {

namespace {

namespace sys = system_calls;

FileResult failed(const std::string& path, const std::string& reason) {
    return FileResult::failure(FileAction::Write, path, reason);
}

FileResult failed(const std::string& path, int error) {
    return failed(path, std::strerror(error));
}

// Writes `bytes` at `offset` and on.
bool write_all(int fd, std::string_view bytes, off_t offset = 0) {
    while (!bytes.empty()) {
        const ssize_t written = sys::pwrite(fd, bytes.data(), bytes.size(), offset);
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

// Copies every byte of `from` over the start of `to`.
bool copy_bytes(int from, int to) {
    std::vector<char> block(64 * 1024);
    off_t offset = 0;
    while (true) {
        const ssize_t got = sys::pread(from, block.data(), block.size(), offset);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return true;
        }
        if (!write_all(to, std::string_view(block.data(), static_cast<std::size_t>(got)), offset)) {
            return false;
        }
        offset += got;
    }
}

int sync_directory(const std::string& directory) {
    const Descriptor fd(sys::open(directory, O_RDONLY | O_DIRECTORY));
    if (!fd.valid()) {
        return errno;
    }
    return sys::fsync(fd.get()) == 0 ? 0 : errno;
}

} // namespace

AtomicWrite::AtomicWrite(std::string path) : m_path(std::move(path)) {}

AtomicWrite::~AtomicWrite() {
    if (!m_committed) {
        discard_temporary();
    }
}

int AtomicWrite::descriptor() const {
    return m_in_place ? -1 : m_fd.get();
}

void AtomicWrite::discard_temporary() {
    if (!m_temporary.empty()) {
        sys::unlink(m_temporary);
        remove_pending(m_temporary);
        m_temporary.clear();
    }
    m_backup_fd.reset();
    m_fd.reset();
}

FileResult AtomicWrite::prepare(std::string_view bytes) {
    const LinkEnd end = walk_links(m_path);
    if (end.error != 0) {
        return failed(m_path, end.error);
    }
    m_target = end.path;
    const struct stat& existing = end.info;
    m_directory = directory_of(m_target);
    m_place = place_at(end);

    const bool exists = existing.st_mode != 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode)) {
            return failed(m_path, EISDIR);
        }
        // A device or a pipe would be replaced by a plain file, not written to.
        if (!S_ISREG(existing.st_mode)) {
            return failed(m_path, "not a regular file");
        }
        // Renaming needs only the directory's permission; a write-protected file stays as it is.
        if (sys::access(m_target, W_OK) != 0) {
            return failed(m_path, errno);
        }
        // A rename would part this name from the file's other names.
        if (existing.st_nlink > 1) {
            return prepare_in_place(bytes);
        }
    }
    return prepare_rename(bytes, exists ? &existing : nullptr);
}

FileResult AtomicWrite::prepare_rename(std::string_view bytes, const struct stat* existing) {
    // An unnamed file leaves nothing behind whenever the run ends; not every file system has them.
    // No one else can open it, so it may take the old file's permissions at once.
    m_fd.reset(
        sys::open_tmpfile(m_directory, existing != nullptr ? existing->st_mode & 0777 : 0666));
    m_unnamed = m_fd.valid();
    if (!m_fd.valid()) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return failed(m_path, errno);
        }
        // A named one is kept private until its owner and group are the old file's.
        m_fd.reset(create_named(m_directory, existing != nullptr ? 0600 : 0666, m_temporary));
        if (!m_fd.valid()) {
            return failed(m_path, errno);
        }
    }
    if (existing != nullptr) {
        if (const int kept = keep_attributes(m_fd.get(), m_target, *existing);
            kept == Cannot_Keep) {
            discard_temporary();
            return prepare_in_place(bytes);
        } else if (kept != 0) {
            discard_temporary();
            return failed(m_path, kept);
        }
    }
    if (!write_all(m_fd.get(), bytes)) {
        const int error = errno;
        discard_temporary();
        return failed(m_path, error);
    }
    return FileResult::success(m_path);
}

FileResult AtomicWrite::prepare_in_place(std::string_view bytes) {
    m_in_place = true;
    m_fd.reset(sys::open(m_target, O_RDWR | O_NOCTTY));
    struct stat info {};
    if (!m_fd.valid() || sys::fstat(m_fd.get(), &info) != 0) {
        const int error = errno;
        discard_temporary();
        return failed(m_path, error);
    }
    m_old_size = info.st_size;
    m_bytes = bytes;
    return FileResult::success(m_path);
}

FileResult AtomicWrite::copy_old_file() {
    // The copy must be whole and on the disk, name and all, before the first byte is rewritten.
    // It is made only now, so that a batch holds no copies while its other files are written.
    m_backup_fd.reset(create_named(m_directory, 0600, m_temporary));
    if (!m_backup_fd.valid()) {
        const int error = errno;
        discard_temporary();
        return failed(m_path, error);
    }
    int error = 0;
    if (!copy_bytes(m_fd.get(), m_backup_fd.get()) || sys::fsync(m_backup_fd.get()) != 0) {
        error = errno;
    } else {
        error = sync_directory(m_directory);
    }
    if (error != 0) {
        discard_temporary();
        return failed(m_path, error);
    }
    return FileResult::success(m_path);
}

FileResult AtomicWrite::flush() {
    if (m_in_place) {
        return FileResult::success(m_path); // the rewrite flushes itself
    }
    if (sys::fsync(m_fd.get()) != 0) {
        const int error = errno;
        discard_temporary();
        return failed(m_path, error);
    }
    return FileResult::success(m_path);
}

FileResult AtomicWrite::commit() {
    if (m_in_place) {
        return commit_in_place();
    }
    if (m_unnamed) {
        // The unnamed file takes a temporary name first: a link cannot replace a file.
        const std::string from = "/proc/self/fd/" + std::to_string(m_fd.get());
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            m_temporary = temporary_name(m_directory);
            add_pending(m_temporary);
            error = sys::linkat(AT_FDCWD, from, m_temporary, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
            // Without /proc, the call that needs the right to open any file by its inode.
            if (error == ENOENT) {
                error = sys::linkat(m_fd.get(), "", m_temporary, AT_EMPTY_PATH) == 0 ? 0 : errno;
            }
            if (error != 0) {
                remove_pending(m_temporary);
                m_temporary.clear();
            }
        }
        if (error != 0) {
            discard_temporary();
            return failed(m_path, error);
        }
        m_unnamed = false;
    }
    if (sys::rename(m_temporary, m_target) != 0) {
        const int error = errno;
        discard_temporary();
        return failed(m_path, error);
    }
    remove_pending(m_temporary);
    m_temporary.clear();
    m_committed = true;
    // The bytes reached the disk before the rename: a close has nothing left to report.
    m_fd.reset();
    return FileResult::success(m_path);
}

FileResult AtomicWrite::commit_in_place() {
    if (FileResult copied = copy_old_file(); !copied.ok()) {
        return copied;
    }
    const HeldSignals held;
    const int fd = m_fd.get();
    const auto size = static_cast<off_t>(m_bytes.size());
    if (!write_all(fd, m_bytes) || sys::ftruncate(fd, size) != 0 || sys::fsync(fd) != 0) {
        const int error = errno;
        // The old bytes go back from the copy; should that fail too, the copy stays.
        if (!copy_bytes(m_backup_fd.get(), fd) ||
            sys::ftruncate(fd, static_cast<off_t>(m_old_size)) != 0 || sys::fsync(fd) != 0) {
            remove_pending(m_temporary);
            const std::string kept = std::move(m_temporary);
            m_temporary.clear();
            discard_temporary();
            return failed(m_path, std::string(std::strerror(error)) +
                                      "; the old file is kept whole in " + quoted_file_name(kept));
        }
        discard_temporary();
        return failed(m_path, error);
    }
    m_committed = true;
    FileResult result = FileResult::success(m_path);
    if (sys::unlink(m_temporary) != 0) {
        result.warning = "the copy of the old file, " + quoted_file_name(m_temporary) +
                         ", could not be removed (" + std::strerror(errno) + ")";
    }
    remove_pending(m_temporary);
    m_temporary.clear();
    discard_temporary();
    return result;
}

FileResult flush_directory(const std::string& directory, const std::string& path) {
    FileResult result = FileResult::success(path);
    if (const int error = sync_directory(directory); error != 0) {
        result.warning = "its directory could not be flushed (" +
                         std::string(std::strerror(error)) +
                         "), so the change may not survive a crash";
    }
    return result;
}

FileResult write_file_atomically(const std::string& path, std::string_view bytes) {
    AtomicWrite write(path);
    if (FileResult prepared = write.prepare(bytes); !prepared.ok()) {
        return prepared;
    }
    if (FileResult flushed = write.flush(); !flushed.ok()) {
        return flushed;
    }
    const bool renames = write.descriptor() >= 0;
    FileResult committed = write.commit();
    if (!committed.ok() || !renames) {
        return committed;
    }
    // The new name itself must reach the disk too, or a crash could bring back the old file.
    return flush_directory(write.directory(), path);
}

} // namespace motifs
