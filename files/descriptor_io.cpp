#include "files/descriptor_io.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace motifs {

namespace {

// True when the call should be made again: after a signal, or once a non-blocking descriptor
// is ready. An error of poll itself shows in the next call.
bool retry(int fd, short events) {
    if (errno == EINTR) {
        return true;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
        return false;
    }
    pollfd ready{fd, events, 0};
    while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
    return true;
}

} // namespace

ssize_t read_waiting(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || !retry(fd, POLLIN)) {
            return got;
        }
    }
}

bool write_all_waiting(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (!retry(fd, POLLOUT)) {
                return false;
            }
            continue;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace motifs
