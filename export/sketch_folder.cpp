#include "export/sketch_folder.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "export/program_text.h"
#include "files/kept_attributes.h"
#include "files/leftovers.h"
#include "files/pending_files.h"
#include "files/system_calls.h"

namespace motifs {

namespace {

namespace sys = system_calls;

// What a new folder's temporary name ends with before the sketch folder's own name: the next
// run tells from it which folder a killed run was writing.
constexpr std::string_view Folder_Mark = ".sketch.";

int sync_folder(int folder) {
    const Descriptor fd(sys::openat(folder, ".", O_RDONLY | O_DIRECTORY));
    if (!fd.valid()) {
        return errno;
    }
    return sys::fsync(fd.get()) == 0 ? 0 : errno;
}

// The names in the folder open as `folder` (an O_PATH descriptor will do), "." and ".." aside;
// false when it cannot be read.
bool names_in(int folder, std::vector<std::pair<std::string, bool>>& names) {
    const int listing = sys::openat(folder, ".", O_RDONLY | O_DIRECTORY);
    if (listing < 0) {
        return false;
    }
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        sys::close(listing);
        return false;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat info {};
        const bool folder_entry =
            sys::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        names.emplace_back(name, folder_entry);
    }
    ::closedir(entries);
    return true;
}

bool is_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool runs(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// The sketch folder a killed run of this machine was writing, when `name` is the temporary
// name of its new folder: ".motifs-HOST-PID-N.sketch.FOLDER", HOST this machine's.
std::optional<std::string> leftover_folder_of(std::string_view name, pid_t& pid) {
    const std::string prefix = ".motifs-" + host_label() + "-";
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    const std::size_t mark = name.find(Folder_Mark);
    if (dash == std::string_view::npos || mark == std::string_view::npos || mark < dash ||
        !is_digits(name.substr(0, dash)) || !is_digits(name.substr(dash + 1, mark - dash - 1)) ||
        dash > 9) {
        return std::nullopt;
    }
    const std::string_view folder = name.substr(mark + Folder_Mark.size());
    if (folder.empty() || folder.find('/') != std::string_view::npos || folder == "." ||
        folder == "..") {
        return std::nullopt;
    }
    pid = static_cast<pid_t>(std::stol(std::string(name.substr(0, dash))));
    return std::string(folder);
}

// A killed run's new folder `leftover` in the folder open as `parent`: the folders it had
// moved there go back into `folder`, where that has none of their names, and the rest goes
// (its files are the new sketch never put in place, or the old one replaced, and links to
// files the sketch folder holds itself). A folder that cannot go back keeps the leftover.
void tidy_leftover(int parent, const std::string& leftover, const std::string& folder) {
    const Descriptor from(sys::openat(parent, leftover, O_PATH | O_DIRECTORY | O_NOFOLLOW));
    if (!from.valid()) {
        return;
    }
    const Descriptor to(sys::openat(parent, folder, O_PATH | O_DIRECTORY | O_NOFOLLOW));
    std::vector<std::pair<std::string, bool>> names;
    if (!names_in(from.get(), names)) {
        return;
    }
    for (const auto& [name, is_folder] : names) {
        if (!is_folder) {
            sys::unlinkat(from.get(), name);
            continue;
        }
        struct stat there {};
        if (to.valid() && sys::fstatat(to.get(), name, &there, AT_SYMLINK_NOFOLLOW) != 0 &&
            errno == ENOENT) {
            sys::renameat2(from.get(), name, to.get(), name, RENAME_NOREPLACE);
        }
    }
    if (sys::rmdirat(parent, leftover) == 0 && to.valid()) {
        sync_folder(to.get());
    }
}

// Every leftover of a killed run in the folder open as `parent`.
void tidy_leftovers(int parent) {
    std::vector<std::pair<std::string, bool>> names;
    if (!names_in(parent, names)) {
        return;
    }
    const uid_t user = ::geteuid();
    for (const auto& [name, is_folder] : names) {
        pid_t pid = 0;
        const std::optional<std::string> folder = leftover_folder_of(name, pid);
        struct stat info {};
        if (!is_folder || !folder || pid == ::getpid() || runs(pid) ||
            sys::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != user) {
            continue;
        }
        tidy_leftover(parent, name, *folder);
    }
}

std::string folder_path_of(const std::string& folder, std::string& base) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const std::size_t slash = path.rfind('/');
    base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

SketchFolderWrite::SketchFolderWrite(std::string folder, std::string name)
    : m_folder(std::move(folder)), m_name(std::move(name)) {
    m_parent = folder_path_of(m_folder, m_base);
}

SketchFolderWrite::~SketchFolderWrite() {
    remove_new_folder();
}

FileResult SketchFolderWrite::failure(const std::string& reason) const {
    return FileResult::failure(FileAction::Write, m_folder, reason);
}

FileResult SketchFolderWrite::failure(int error) const {
    return failure(write_error_reason(error));
}

FileResult SketchFolderWrite::find() {
    m_parent_fd.reset(sys::open(m_parent, O_PATH | O_DIRECTORY));
    if (!m_parent_fd.valid()) {
        return failure(std::string("cannot make the sketch folder: ") + std::strerror(errno));
    }
    tidy_leftovers(m_parent_fd.get());
    if (sys::fstatat(m_parent_fd.get(), m_base, &m_folder_info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            return failure(std::strerror(errno));
        }
        m_folder_info = {};
        return FileResult::success(m_folder);
    }
    if (S_ISLNK(m_folder_info.st_mode)) {
        char text[PATH_MAX];
        const ssize_t length = sys::readlink(path_for_message(m_parent, m_base), text, sizeof text);
        const std::string target =
            length > 0 ? std::string(text, static_cast<std::size_t>(std::min<ssize_t>(
                                               length, static_cast<ssize_t>(sizeof text))))
                       : std::string();
        struct stat info {};
        if (sys::stat(path_for_message(m_parent, m_base), &info) != 0) {
            return failure("is a symbolic link to " + quoted_file_name(target) +
                           ", which does not exist; a sketch needs a folder of its own, named as "
                           "the sketch");
        }
        return failure("is a symbolic link to " + quoted_file_name(target) +
                       "; the Arduino IDE opens a sketch only in a folder named as the sketch, so "
                       "name that folder itself");
    }
    if (!S_ISDIR(m_folder_info.st_mode)) {
        return failure("is not a folder, and a sketch needs one");
    }
    m_folder_fd.reset(sys::openat(m_parent_fd.get(), m_base, O_PATH | O_DIRECTORY | O_NOFOLLOW));
    if (!m_folder_fd.valid()) {
        return failure(std::strerror(errno));
    }
    return FileResult::success(m_folder);
}

std::optional<FileIdentity> SketchFolderWrite::file_identity(const char* extension) const {
    struct stat info {};
    if (!m_folder_fd.valid() ||
        sys::fstatat(m_folder_fd.get(), m_name + extension, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    return identity_of(info);
}

std::optional<FileResult> SketchFolderWrite::write(const Files& files) {
    const HeldSignals held;
    const IgnoredFileSizeSignal size_signal;
    std::string made = temporary_name(TemporaryRole::New_Bytes);
    made.erase(made.rfind('.'));
    m_new = made + std::string(Folder_Mark) + m_base;
    return m_folder_fd.valid() ? write_over(files) : write_new(files);
}

int SketchFolderWrite::write_files(int into, int old_folder, const Files& files) {
    for (const auto& [file, bytes] : files) {
        const Descriptor fd(sys::openat(into, file, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
        if (!fd.valid()) {
            return errno;
        }
        struct stat old {};
        if (old_folder >= 0 && sys::fstatat(old_folder, file, &old, AT_SYMLINK_NOFOLLOW) == 0) {
            if (!S_ISREG(old.st_mode)) {
                return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
            }
            struct stat made {};
            if (sys::fstat(fd.get(), &made) != 0) {
                return errno;
            }
            const std::string path = "/proc/self/fd/" + std::to_string(old_folder) + "/" + file;
            if (const int kept = keep_attributes(fd.get(), made, {old_folder, file, path, old});
                kept != 0) {
                return kept;
            }
        }
        if (!sys::pwrite_all(fd.get(), bytes) || sys::fsync(fd.get()) != 0) {
            return errno;
        }
    }
    return 0;
}

void SketchFolderWrite::remove_new_folder() {
    if (m_new.empty() || !m_parent_fd.valid()) {
        return;
    }
    const Descriptor made(sys::openat(m_parent_fd.get(), m_new, O_PATH | O_DIRECTORY | O_NOFOLLOW));
    std::vector<std::pair<std::string, bool>> names;
    if (made.valid() && names_in(made.get(), names)) {
        for (const auto& [name, is_folder] : names) {
            if (!is_folder) {
                sys::unlinkat(made.get(), name);
            }
        }
    }
    // A folder moved there that could not go back keeps it, for the next run to tidy.
    if (sys::rmdirat(m_parent_fd.get(), m_new) == 0 || errno == ENOENT) {
        m_new.clear();
    }
}

void SketchFolderWrite::undo(int old_folder, int new_folder) {
    for (const std::string& name : m_moved) {
        sys::renameat2(new_folder, name, old_folder, name, RENAME_NOREPLACE);
    }
    m_moved.clear();
    remove_new_folder();
}

std::optional<FileResult> SketchFolderWrite::write_new(const Files& files) {
    const int parent = m_parent_fd.get();
    if (sys::mkdirat(parent, m_new, 0777) != 0) {
        const int error = errno;
        m_new.clear();
        return failure(std::string("cannot make the sketch folder: ") + std::strerror(error));
    }
    const Descriptor made(sys::openat(parent, m_new, O_PATH | O_DIRECTORY | O_NOFOLLOW));
    int error = made.valid() ? write_files(made.get(), -1, files) : errno;
    if (error == 0) {
        error = sync_folder(made.get());
    }
    if (error == 0) {
        // Only once both files are whole in it does the folder get its name.
        if (sys::renameat2(parent, m_new, parent, m_base, RENAME_NOREPLACE) != 0) {
            error = errno;
            if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
                // A file system without RENAME_NOREPLACE: a plain rename, after a look.
                struct stat there {};
                error = sys::fstatat(parent, m_base, &there, AT_SYMLINK_NOFOLLOW) == 0 ? EEXIST
                        : sys::renameat(parent, m_new, m_base) != 0                    ? errno
                                                                                       : 0;
            }
        }
    }
    if (error != 0) {
        remove_new_folder();
        return failure(error);
    }
    m_new.clear();
    FileResult result = FileResult::success(m_folder);
    if (const int flushed = sync_folder(parent); flushed != 0) {
        result.warning = "its parent folder could not be flushed (" +
                         std::string(std::strerror(flushed)) +
                         "), so the new folder may not survive a crash";
    }
    return result;
}

std::optional<FileResult> SketchFolderWrite::write_over(const Files& files) {
    const int parent = m_parent_fd.get();
    const int old_folder = m_folder_fd.get();
    // A new folder could not be given another user's folder, nor its extended attributes
    // (a default ACL among them).
    char attribute_names[1];
    const std::string old_path = "/proc/self/fd/" + std::to_string(old_folder);
    const ssize_t attributes = sys::llistxattrat(parent, m_base, old_path, attribute_names, 0);
    if (m_folder_info.st_uid != ::geteuid() || attributes > 0 ||
        (attributes < 0 && errno != ENOTSUP)) {
        m_new.clear();
        return std::nullopt;
    }
    std::vector<std::pair<std::string, bool>> names;
    if (!names_in(old_folder, names)) {
        const int error = errno;
        m_new.clear();
        return failure(error);
    }
    if (sys::mkdirat(parent, m_new, 0700) != 0) {
        const int error = errno;
        m_new.clear();
        return failure(error);
    }
    const Descriptor made(sys::openat(parent, m_new, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    if (!made.valid()) {
        const int error = errno;
        remove_new_folder();
        return failure(error);
    }
    // Cannot_Keep, or a file system without hard links or the exchange: the other way.
    const auto other_way = [](int error) {
        return error == Cannot_Keep || error == EPERM || error == EXDEV || error == EMLINK ||
               error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
    };
    const auto own = [&](const std::string& name) {
        return std::any_of(files.begin(), files.end(),
                           [&](const auto& file) { return file.first == name; });
    };
    int error = write_files(made.get(), old_folder, files);
    // Everything else the folder holds: files linked, folders moved once all is linked.
    for (const auto& [name, is_folder] : names) {
        if (error != 0) {
            break;
        }
        if (own(name) || is_folder) {
            continue;
        }
        if (sys::linkat(old_folder, name, made.get(), name, 0) != 0) {
            error = errno;
        }
    }
    if (error == 0 && sys::fchmod(made.get(), m_folder_info.st_mode & 07777) != 0) {
        error = errno;
    }
    for (const auto& [name, is_folder] : names) {
        if (error != 0) {
            break;
        }
        if (!is_folder || own(name)) {
            continue;
        }
        if (sys::renameat2(old_folder, name, made.get(), name, RENAME_NOREPLACE) != 0) {
            error = errno;
        } else {
            m_moved.push_back(name);
        }
    }
    if (error == 0) {
        error = sync_folder(made.get());
    }
    if (error == 0 && sys::renameat2(parent, m_new, parent, m_base, RENAME_EXCHANGE) != 0) {
        error = errno;
    }
    if (error != 0) {
        undo(old_folder, made.get());
        if (other_way(error)) {
            return std::nullopt;
        }
        return failure(error);
    }
    // The old folder, now under the temporary name: the one held, unless another took its
    // name meanwhile, which then gets it back, and the old folder what was moved out of it.
    struct stat swapped {};
    if (sys::fstatat(parent, m_new, &swapped, AT_SYMLINK_NOFOLLOW) == 0 &&
        identity_of(swapped) != identity_of(m_folder_info) &&
        sys::renameat2(parent, m_new, parent, m_base, RENAME_EXCHANGE) == 0) {
        undo(old_folder, made.get());
        return failure("the folder changed while the sketch was being written");
    }
    m_moved.clear();
    FileResult result = FileResult::success(m_folder);
    if (const int flushed = sync_folder(parent); flushed != 0) {
        result.warning = "its parent folder could not be flushed (" +
                         std::string(std::strerror(flushed)) +
                         "), so the change may not survive a crash";
    }
    remove_new_folder();
    return result;
}

} // namespace motifs
