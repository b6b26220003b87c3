/*
 * Blocks in poll() with no time limit until a descriptor is ready, starting over when a signal
 * interrupts the wait.
 */
#include "files/descriptor_wait.h"

#include <cerrno>

#include <poll.h>

namespace motifs {

void wait_until_ready(int fd, bool for_writing) {
    pollfd ready{fd, static_cast<short>(for_writing ? POLLOUT : POLLIN), 0};
    while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
}

bool is_not_ready(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace motifs
