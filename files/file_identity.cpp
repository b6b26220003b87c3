#include "files/file_identity.h"

#include <cerrno>
#include <climits>
#include <utility>

#include "files/system_calls.h"

namespace motifs {

namespace sys = system_calls;

FileIdentity identity_of(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

std::optional<FileIdentity> identity_of_path(const std::string& path) {
    struct stat info {};
    if (sys::stat(path, &info) != 0) {
        return std::nullopt;
    }
    return identity_of(info);
}

std::optional<FileIdentity> identity_of_descriptor(int fd) {
    struct stat info {};
    if (sys::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return identity_of(info);
}

bool WritePlace::same_as(const WritePlace& other) const {
    if (file.known() && file == other.file) {
        return true;
    }
    // Unknown is no identity: two directories that could not be looked at may be any two.
    return directory.known() && directory == other.directory && name == other.name;
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

LinkEnd walk_links(const std::string& path,
                   const std::function<bool(const std::string& name)>& on_hop) {
    constexpr int Links_Max = 40; // as the kernel allows in one path
    LinkEnd end;
    end.path = path;
    for (int depth = 0; depth <= Links_Max; ++depth) {
        if (on_hop && on_hop(end.path)) {
            end.stopped = true;
            return end;
        }
        end.info = {};
        if (sys::lstat(end.path, &end.info) != 0) {
            end.info = {};
            end.error = errno == ENOENT ? 0 : errno;
            return end;
        }
        if (!S_ISLNK(end.info.st_mode)) {
            return end;
        }
        char text[PATH_MAX];
        const ssize_t length = sys::readlink(end.path, text, sizeof text);
        if (length < 0) {
            end.error = errno;
            return end;
        }
        if (static_cast<std::size_t>(length) >= sizeof text) {
            end.error = ENAMETOOLONG;
            return end;
        }
        const std::string named(text, static_cast<std::size_t>(length));
        if (!named.empty() && named.front() == '/') {
            end.path = named;
        } else {
            const std::string directory = directory_of(end.path);
            end.path = (directory == "/" ? "" : directory) + "/" + named;
        }
    }
    end.error = ELOOP;
    return end;
}

WritePlace place_at(const LinkEnd& end) {
    WritePlace place;
    const std::size_t slash = end.path.rfind('/');
    place.name = slash == std::string::npos ? end.path : end.path.substr(slash + 1);
    if (end.info.st_mode != 0) {
        place.file = identity_of(end.info);
    }
    return place;
}

std::optional<FileIdentity> identity_at(const LinkEnd& end) {
    if (end.error != 0 || end.stopped || end.info.st_mode == 0) {
        return std::nullopt;
    }
    return identity_of(end.info);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        reset(other.release());
    }
    return *this;
}

int Descriptor::release() {
    return std::exchange(m_fd, -1);
}

int Descriptor::reset(int fd) {
    const int held = std::exchange(m_fd, fd);
    return held >= 0 ? sys::close(held) : 0;
}

} // namespace motifs
