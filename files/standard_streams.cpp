#include "files/standard_streams.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace motifs {

bool open_standard_streams() {
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        // The lowest free descriptor is this one, the ones below it being open by now. Not
        // close-on-exec: a program started from here inherits the same streams.
        const int opened = ::open("/dev/null", stream == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened != stream) {
            if (opened >= 0) {
                ::close(opened);
            }
            return false;
        }
    }
    return true;
}

} // namespace motifs
