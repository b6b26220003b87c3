#include "files/atomic_write.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "files/system_calls.h"

namespace motifs {

namespace system_calls {

namespace {
Filter g_filter = nullptr;
} // namespace

void set_filter(Filter filter) {
    g_filter = filter;
}

} // namespace system_calls

namespace {

// Every system call of a write goes through here, so that tests can fail each one in turn.
namespace sys {

int refusal(const char* call) {
    return system_calls::g_filter == nullptr ? 0 : system_calls::g_filter(call);
}

template <typename Call> auto run(const char* name, Call call) -> decltype(call()) {
    if (const int error = refusal(name); error != 0) {
        errno = error;
        return -1;
    }
    return call();
}

int open(const std::string& path, int flags, mode_t mode = 0) {
    return run("open", [&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); });
}
int open_tmpfile(const std::string& directory, mode_t mode) {
    return run("open_tmpfile",
               [&] { return ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode); });
}
// A refused close still closes: the descriptor is gone either way, as after a real failure.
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
ssize_t readlink(const std::string& path, char* buffer, std::size_t size) {
    return run("readlink", [&] { return ::readlink(path.c_str(), buffer, size); });
}
int access(const std::string& path, int mode) {
    return run("access", [&] { return ::access(path.c_str(), mode); });
}
ssize_t llistxattr(const std::string& path, char* names, std::size_t size) {
    return run("llistxattr", [&] { return ::llistxattr(path.c_str(), names, size); });
}
ssize_t lgetxattr(const std::string& path, const char* name, char* value, std::size_t size) {
    return run("lgetxattr", [&] { return ::lgetxattr(path.c_str(), name, value, size); });
}
int fsetxattr(int fd, const char* name, const char* value, std::size_t size) {
    return run("fsetxattr", [&] { return ::fsetxattr(fd, name, value, size, 0); });
}
int linkat(int from_directory, const std::string& from, const std::string& to, int flags) {
    return run("linkat",
               [&] { return ::linkat(from_directory, from.c_str(), AT_FDCWD, to.c_str(), flags); });
}
int rename(const std::string& from, const std::string& to) {
    return run("rename", [&] { return ::rename(from.c_str(), to.c_str()); });
}
int unlink(const std::string& path) {
    return run("unlink", [&] { return ::unlink(path.c_str()); });
}

} // namespace sys

// The named temporary files of writes under way, for a signal handler to remove: a slot holds
// the name's characters, owned by its AtomicWrite, from before the file has the name until it
// has gone. A batch's files fit in the table.
constexpr std::size_t Pending_Slots = AtomicWriteBatch::Capacity + 16;
std::atomic<const char*> g_pending[Pending_Slots];
static_assert(std::atomic<const char*>::is_always_lock_free);

void add_pending(const std::string& name) {
    for (std::atomic<const char*>& slot : g_pending) {
        const char* empty = nullptr;
        if (slot.compare_exchange_strong(empty, name.c_str())) {
            return;
        }
    }
}

void remove_pending(const std::string& name) {
    for (std::atomic<const char*>& slot : g_pending) {
        const char* held = name.c_str();
        if (slot.compare_exchange_strong(held, nullptr)) {
            return;
        }
    }
}

extern "C" void remove_pending_and_end(int signal) {
    for (std::atomic<const char*>& slot : g_pending) {
        if (const char* name = slot.load(); name != nullptr) {
            ::unlink(name);
        }
    }
    // The handler was reset on entry: the signal ends the process once this returns.
    ::raise(signal);
}

// Holds off the signals that end a run, so that none lands halfway through a rewrite in place.
class HeldSignals final {
public:
    HeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGINT);
        sigaddset(&held, SIGTERM);
        sigaddset(&held, SIGHUP);
        ::pthread_sigmask(SIG_BLOCK, &held, &m_previous);
    }
    ~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t m_previous{};
};

FileResult failed(const std::string& path, const std::string& reason) {
    return FileResult::failure(FileAction::Write, path, reason);
}

FileResult failed(const std::string& path, int error) {
    return failed(path, std::strerror(error));
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string temporary_name(const std::string& directory) {
    static unsigned counter = 0;
    return directory + "/.motifs-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// A new named file beside the target, opened for writing, its name in `name` and pending; -1
// with errno set when none can be made. `mode` passes through the umask as for any new file.
int create_named(const std::string& directory, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporary_name(directory);
        add_pending(name);
        const int fd = sys::open(name, O_RDWR | O_CREAT | O_EXCL, mode);
        if (fd >= 0) {
            return fd;
        }
        const int error = errno;
        remove_pending(name);
        if (error != EEXIST) {
            name.clear();
            errno = error;
            return -1;
        }
    }
    name.clear();
    errno = EEXIST;
    return -1;
}

// Follows links from `path` to the file they end at, which need not exist, and gives its status
// (st_mode 0 when it does not exist); 0, or the errno that stopped it (ELOOP for a loop).
int follow_links(const std::string& path, std::string& target, struct stat& info) {
    constexpr int Links_Max = 40; // as the kernel allows in one path
    target = path;
    for (int depth = 0; depth <= Links_Max; ++depth) {
        info = {};
        if (sys::lstat(target, &info) != 0) {
            info = {};
            return errno == ENOENT ? 0 : errno;
        }
        if (!S_ISLNK(info.st_mode)) {
            return 0;
        }
        char text[PATH_MAX];
        const ssize_t length = sys::readlink(target, text, sizeof text);
        if (length < 0) {
            return errno;
        }
        if (static_cast<std::size_t>(length) >= sizeof text) {
            return ENAMETOOLONG;
        }
        const std::string named(text, static_cast<std::size_t>(length));
        target = named.front() == '/' ? named : directory_of(target) + "/" + named;
    }
    return ELOOP;
}

// The place of `target`, a path at the end of its links, with `info` its status (st_mode 0 when
// it does not exist), the directory's identity left to the caller.
WritePlace file_place(const std::string& target, const struct stat& info) {
    WritePlace place;
    const std::size_t slash = target.rfind('/');
    place.name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (info.st_mode != 0) {
        place.file_device = info.st_dev;
        place.file_inode = info.st_ino;
    }
    return place;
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
    const int fd = sys::open(directory, O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return errno;
    }
    const int error = sys::fsync(fd) == 0 ? 0 : errno;
    sys::close(fd);
    return error;
}

// What the new file could not take over from the old one.
constexpr int Cannot_Keep = -1;

bool refused_by_file_system(int error) {
    return error == EPERM || error == EACCES || error == ENOTSUP || error == EOPNOTSUPP;
}

// Gives the new file every extended attribute of the old one, ACLs included; 0, Cannot_Keep, or
// the errno that stopped it.
int copy_attributes(const std::string& from, int to) {
    std::vector<char> names;
    for (int attempt = 0;; ++attempt) {
        const ssize_t size = sys::llistxattr(from, nullptr, 0);
        if (size <= 0) {
            return size == 0 || errno == ENOTSUP ? 0 : errno;
        }
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = sys::llistxattr(from, names.data(), names.size());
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

// Gives the new file the old one's owner, group, permissions and attributes; 0, Cannot_Keep, or
// the errno that stopped it.
int keep_attributes(int fd, const std::string& old_file, const struct stat& old_info) {
    struct stat made {};
    if (sys::fstat(fd, &made) != 0) {
        return errno;
    }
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

} // namespace

bool WritePlace::same_as(const WritePlace& other) const {
    if (file_inode != 0 && file_device == other.file_device && file_inode == other.file_inode) {
        return true;
    }
    return directory_inode != 0 && directory_device == other.directory_device &&
           directory_inode == other.directory_inode && name == other.name;
}

AtomicWrite::AtomicWrite(std::string path) : m_path(std::move(path)) {}

AtomicWrite::~AtomicWrite() {
    if (!m_committed) {
        discard_temporary();
    }
    if (m_fd >= 0) {
        sys::close(m_fd);
    }
}

int AtomicWrite::descriptor() const {
    return m_in_place ? -1 : m_fd;
}

void AtomicWrite::discard_temporary() {
    if (!m_temporary.empty()) {
        sys::unlink(m_temporary);
        remove_pending(m_temporary);
        m_temporary.clear();
    }
    if (m_backup_fd >= 0) {
        sys::close(m_backup_fd);
        m_backup_fd = -1;
    }
    if (m_fd >= 0) {
        sys::close(m_fd);
        m_fd = -1;
    }
}

FileResult AtomicWrite::prepare(std::string_view bytes) {
    struct stat existing {};
    if (const int error = follow_links(m_path, m_target, existing); error != 0) {
        return failed(m_path, error);
    }
    m_directory = directory_of(m_target);
    m_place = file_place(m_target, existing);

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
    m_fd = sys::open_tmpfile(m_directory, existing != nullptr ? existing->st_mode & 0777 : 0666);
    m_unnamed = m_fd >= 0;
    if (m_fd < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return failed(m_path, errno);
        }
        // A named one is kept private until its owner and group are the old file's.
        m_fd = create_named(m_directory, existing != nullptr ? 0600 : 0666, m_temporary);
        if (m_fd < 0) {
            return failed(m_path, errno);
        }
    }
    if (existing != nullptr) {
        if (const int kept = keep_attributes(m_fd, m_target, *existing); kept == Cannot_Keep) {
            discard_temporary();
            return prepare_in_place(bytes);
        } else if (kept != 0) {
            discard_temporary();
            return failed(m_path, kept);
        }
    }
    if (!write_all(m_fd, bytes)) {
        const int error = errno;
        discard_temporary();
        return failed(m_path, error);
    }
    return FileResult::success(m_path);
}

FileResult AtomicWrite::prepare_in_place(std::string_view bytes) {
    m_in_place = true;
    m_fd = sys::open(m_target, O_RDWR | O_NOCTTY);
    struct stat info {};
    if (m_fd < 0 || sys::fstat(m_fd, &info) != 0) {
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
    m_backup_fd = create_named(m_directory, 0600, m_temporary);
    if (m_backup_fd < 0) {
        const int error = errno;
        discard_temporary();
        return failed(m_path, error);
    }
    int error = 0;
    if (!copy_bytes(m_fd, m_backup_fd) || sys::fsync(m_backup_fd) != 0) {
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
    if (sys::fsync(m_fd) != 0) {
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
        const std::string from = "/proc/self/fd/" + std::to_string(m_fd);
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            m_temporary = temporary_name(m_directory);
            add_pending(m_temporary);
            error = sys::linkat(AT_FDCWD, from, m_temporary, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
            // Without /proc, the call that needs the right to open any file by its inode.
            if (error == ENOENT) {
                error = sys::linkat(m_fd, "", m_temporary, AT_EMPTY_PATH) == 0 ? 0 : errno;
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
    sys::close(m_fd);
    m_fd = -1;
    return FileResult::success(m_path);
}

FileResult AtomicWrite::commit_in_place() {
    if (FileResult copied = copy_old_file(); !copied.ok()) {
        return copied;
    }
    const HeldSignals held;
    const auto size = static_cast<off_t>(m_bytes.size());
    if (!write_all(m_fd, m_bytes) || sys::ftruncate(m_fd, size) != 0 || sys::fsync(m_fd) != 0) {
        const int error = errno;
        // The old bytes go back from the copy; should that fail too, the copy stays.
        if (!copy_bytes(m_backup_fd, m_fd) ||
            sys::ftruncate(m_fd, static_cast<off_t>(m_old_size)) != 0 || sys::fsync(m_fd) != 0) {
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

void AtomicWriteBatch::identify_directory(const std::string& directory, WritePlace& place) const {
    // The files of a batch mostly share one directory: it is looked at once.
    if (directory != m_known.path || m_known.inode == 0) {
        struct stat info {};
        m_known = {directory, 0, 0};
        if (sys::stat(directory, &info) == 0) {
            m_known.device = info.st_dev;
            m_known.inode = info.st_ino;
        }
    }
    place.directory_device = m_known.device;
    place.directory_inode = m_known.inode;
}

bool AtomicWriteBatch::full() const {
    // Standard input, output and error, a scene being read, and a commit's copy of a file
    // rewritten in place and its directory, with room to spare.
    constexpr rlim_t Reserved = 16;
    static const std::size_t room = [] {
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
            limit.rlim_cur >= Capacity + Reserved) {
            return Capacity;
        }
        return static_cast<std::size_t>(limit.rlim_cur > Reserved ? limit.rlim_cur - Reserved : 1);
    }();
    return m_writes.size() >= room;
}

FileResult AtomicWriteBatch::add(const std::string& path, std::string_view bytes) {
    auto write = std::make_unique<AtomicWrite>(path);
    FileResult prepared = write->prepare(bytes);
    if (prepared.ok()) {
        WritePlace place = write->place();
        identify_directory(write->directory(), place);
        m_places.push_back(std::move(place));
        m_writes.push_back(std::move(write));
    }
    return prepared;
}

std::optional<std::size_t> AtomicWriteBatch::find(const std::string& path) const {
    std::string target;
    struct stat info {};
    if (m_writes.empty() || follow_links(path, target, info) != 0) {
        return std::nullopt;
    }
    WritePlace place = file_place(target, info);
    identify_directory(directory_of(target), place);
    for (std::size_t i = 0; i < m_places.size(); ++i) {
        if (m_places[i].same_as(place)) {
            return i;
        }
    }
    return std::nullopt;
}

std::vector<AtomicWriteBatch::Outcome> AtomicWriteBatch::commit() {
    const std::size_t count = m_writes.size();
    std::vector<Outcome> outcomes(count);
    std::vector<bool> renames(count);
    // One syncfs per file system where it holds several files; a file alone, or one on a file
    // system whose syncfs failed, gets an fsync of its own, which says which file failed.
    std::map<dev_t, std::vector<std::size_t>> by_device;
    for (std::size_t i = 0; i < count; ++i) {
        outcomes[i].path = m_writes[i]->path();
        renames[i] = m_writes[i]->descriptor() >= 0;
        if (!renames[i]) {
            continue;
        }
        // The temporary file lies in its target's directory, on that directory's device.
        if (m_places[i].directory_inode != 0) {
            by_device[m_places[i].directory_device].push_back(i);
        } else {
            outcomes[i].result = m_writes[i]->flush();
        }
    }
    for (const auto& [device, members] : by_device) {
        if (members.size() > 1 && sys::syncfs(m_writes[members.front()]->descriptor()) == 0) {
            continue;
        }
        for (const std::size_t i : members) {
            outcomes[i].result = m_writes[i]->flush();
        }
    }

    // Every rename after every flush: a crash now finds each target old or whole and new.
    std::map<std::string, std::vector<std::size_t>> by_directory;
    for (std::size_t i = 0; i < count; ++i) {
        if (!outcomes[i].result.ok()) {
            continue;
        }
        outcomes[i].result = m_writes[i]->commit();
        if (outcomes[i].result.ok() && renames[i]) {
            by_directory[m_writes[i]->directory()].push_back(i);
        }
    }
    for (const auto& [directory, members] : by_directory) {
        const FileResult flushed = flush_directory(directory, {});
        for (const std::size_t i : members) {
            outcomes[i].result.warning = flushed.warning;
        }
    }
    m_writes.clear();
    m_places.clear();
    m_known = {};
    return outcomes;
}

void remove_temporary_files_on_signals() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        // A run started with the signal ignored (nohup, a background job) keeps ignoring it.
        if (::sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) {
            continue;
        }
        action = {};
        action.sa_handler = remove_pending_and_end;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace motifs
