#include "files/leftovers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_identity.h"
#include "files/file_result.h"
#include "files/pending_files.h"
#include "files/system_calls.h"

namespace motifs {

namespace sys = system_calls;

namespace {

bool runs(pid_t pid) {
    // EPERM: it runs, as another user.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Whether the files `a` and `b` in the directory open as `directory` hold the same bytes.
bool same_bytes(int directory, const std::string& a, const std::string& b) {
    const Descriptor first(sys::openat(directory, a, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
    const Descriptor second(sys::openat(directory, b, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
    if (!first.valid() || !second.valid()) {
        return false;
    }
    std::vector<char> one(64 * 1024);
    std::vector<char> other(one.size());
    for (off_t offset = 0;;) {
        const ssize_t got = sys::pread(first.get(), one.data(), one.size(), offset);
        const ssize_t got_other = sys::pread(second.get(), other.data(), other.size(), offset);
        if (got < 0 || got != got_other ||
            !std::equal(one.begin(), one.begin() + got, other.begin())) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        offset += got;
    }
}

// The copies among `copies` whose bytes some other file of the directory holds whole: the
// rewrite they stood guard over never began, or the file is the copy's again. Files of other
// sizes are not opened; a directory that cannot be read gives none.
std::vector<std::string> copies_held_whole(int directory, const std::vector<std::string>& copies) {
    std::vector<std::pair<std::string, off_t>> sizes; // the copies'
    for (const std::string& copy : copies) {
        struct stat info {};
        if (sys::fstatat(directory, copy, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            sizes.emplace_back(copy, info.st_size);
        }
    }
    std::vector<std::string> held;
    const int listing = sys::openat(directory, ".", O_RDONLY | O_DIRECTORY);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (entries == nullptr) {
        if (listing >= 0) {
            sys::close(listing);
        }
        return held;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        struct stat info {};
        if (parse_temporary_name(name) ||
            sys::fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode)) {
            continue;
        }
        for (auto copy = sizes.begin(); copy != sizes.end();) {
            if (copy->second == info.st_size && same_bytes(directory, copy->first, name)) {
                held.push_back(copy->first);
                copy = sizes.erase(copy);
            } else {
                ++copy;
            }
        }
    }
    ::closedir(entries);
    return held;
}

} // namespace

Leftovers sweep_leftovers(int directory) {
    Leftovers found;
    const int listing = sys::openat(directory, ".", O_RDONLY | O_DIRECTORY);
    if (listing < 0) {
        return found;
    }
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        sys::close(listing);
        return found;
    }
    const pid_t self = ::getpid();
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        const std::optional<TemporaryName> parsed = parse_temporary_name(name);
        if (!parsed || parsed->host != host_label() || parsed->pid == self || runs(parsed->pid)) {
            continue;
        }
        struct stat info {};
        if (sys::fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_nlink != 1 || info.st_uid != user) {
            continue;
        }
        if (parsed->role == TemporaryRole::Old_Copy) {
            found.copies.push_back(name);
        } else if (sys::unlinkat(directory, name) == 0) {
            found.removed.push_back(name);
        }
    }
    ::closedir(entries);
    // A copy whose bytes a file there holds whole is no last good copy of anything.
    if (!found.copies.empty()) {
        for (const std::string& held : copies_held_whole(directory, found.copies)) {
            if (sys::unlinkat(directory, held) == 0) {
                std::erase(found.copies, held);
                found.removed.push_back(held);
            }
        }
    }
    return found;
}

std::string path_for_message(const std::string& directory, const std::string& name) {
    return directory == "." ? name : directory == "/" ? "/" + name : directory + "/" + name;
}

std::string leftover_copies_note(const std::string& directory,
                                 const std::vector<std::string>& copies) {
    if (copies.empty()) {
        return {};
    }
    std::string names;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        names += (i == 0                   ? ""
                  : i + 1 == copies.size() ? " and "
                                           : ", ") +
                 quoted_file_name(path_for_message(directory, copies[i]));
    }
    const bool one = copies.size() == 1;
    return std::string(one ? "an interrupted save left a copy" : "interrupted saves left copies") +
           " of the file" + (one ? " it was" : "s they were") + " rewriting in this directory, " +
           names + ": compare " + (one ? "it" : "each") + " with the file, then remove " +
           (one ? "it" : "them");
}

} // namespace motifs
