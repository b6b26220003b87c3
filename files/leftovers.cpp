#include "files/leftovers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <optional>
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

// The CRC-32 of the file `name` in the directory open as `directory`; none when it cannot be
// read whole.
std::optional<std::uint32_t> crc_of(int directory, const std::string& name) {
    const Descriptor fd(sys::openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
    if (!fd.valid()) {
        return std::nullopt;
    }
    std::vector<char> block(64 * 1024);
    std::uint32_t crc = 0;
    for (off_t offset = 0;;) {
        const ssize_t got = sys::pread(fd.get(), block.data(), block.size(), offset);
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return crc;
        }
        crc = crc32(std::string_view(block.data(), static_cast<std::size_t>(got)), crc);
        offset += got;
    }
}

struct Copy {
    std::string name;
    off_t size = 0;
    std::optional<RewriteRecord> record; // what its file will be once rewritten whole
};

// The copies among `copies` that no longer guard anything: those whose bytes some other file
// of the directory holds whole (the rewrite they stood guard over never began, or the file is
// the copy's again), and those whose own file, the one their record names, holds the whole
// new bytes (the rewrite finished). A file torn between the two matches neither. Files of
// other sizes are not opened; a directory that cannot be read gives none.
std::vector<std::string> copies_not_needed(int directory, std::vector<Copy> copies) {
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
        std::optional<std::optional<std::uint32_t>> crc; // the file's, read once when needed
        for (auto copy = copies.begin(); copy != copies.end();) {
            bool rewritten = false;
            if (copy->record && copy->record->inode == info.st_ino &&
                copy->record->size == static_cast<unsigned long long>(info.st_size)) {
                if (!crc) {
                    crc = crc_of(directory, name);
                }
                rewritten = *crc && **crc == copy->record->crc;
            }
            if (rewritten ||
                (copy->size == info.st_size && same_bytes(directory, copy->name, name))) {
                held.push_back(copy->name);
                copy = copies.erase(copy);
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
    std::vector<Copy> copies;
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
            copies.push_back({name, info.st_size, parsed->record});
        } else if (sys::unlinkat(directory, name) == 0) {
            found.removed.push_back(name);
        }
    }
    ::closedir(entries);
    // A copy whose bytes a file there holds whole, or whose file was rewritten whole, is no
    // last good copy of anything.
    if (!copies.empty()) {
        for (const std::string& held : copies_not_needed(directory, std::move(copies))) {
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
