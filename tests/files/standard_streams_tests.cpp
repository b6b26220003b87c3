// Closed standard streams given /dev/null before a program opens anything, so that no file it
// opens later takes their place.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/standard_streams.h"
#include "temp_dir.h"

namespace motifs {
namespace {

// What is wrong with the descriptor `stream` after the call, given whether it was closed
// before; empty when all is well.
std::string check_stream(int stream, bool was_closed, const struct stat& pipe_before) {
    struct stat info {};
    if (::fstat(stream, &info) != 0) {
        return "closed";
    }
    if (!was_closed) {
        return info.st_ino == pipe_before.st_ino ? "" : "an open stream was replaced";
    }
    struct stat null {};
    if (::stat("/dev/null", &null) != 0 || !S_ISCHR(info.st_mode) || info.st_rdev != null.st_rdev) {
        return "not /dev/null";
    }
    if ((::fcntl(stream, F_GETFD) & FD_CLOEXEC) != 0) {
        return "close-on-exec";
    }
    // Used as the stream it stands for, it fails as the closed one did.
    char byte = 'x';
    const ssize_t used =
        stream == STDIN_FILENO ? ::read(stream, &byte, 1) : ::write(stream, &byte, 1);
    return used == -1 && errno == EBADF ? "" : "usable as the stream it replaces";
}

TEST(StandardStreamsTest, ClosedOnesAreGivenDevNullAndOpenOnesKept) {
    const std::vector<std::vector<int>> closed_sets = {{0},    {1},    {2},       {0, 1},
                                                       {1, 2}, {0, 2}, {0, 1, 2}, {}};
    for (const std::vector<int>& closed : closed_sets) {
        std::string shown;
        for (const int stream : closed) {
            shown += std::to_string(stream) + " ";
        }
        SCOPED_TRACE("closed: " + shown);
        const std::string problems = testing::in_child_process([&] {
            // The streams left open are the ends of one pipe, to tell them apart afterwards.
            int spare[2];
            if (::pipe(spare) != 0) {
                return std::string("no pipe");
            }
            struct stat pipe_before {};
            ::fstat(spare[1], &pipe_before);
            for (int stream = 0; stream <= 2; ++stream) {
                ::dup2(spare[1], stream);
            }
            for (const int stream : closed) {
                ::close(stream);
            }
            std::string found;
            if (!open_standard_streams()) {
                found = "refused";
            }
            for (int stream = 0; stream <= 2; ++stream) {
                const bool was_closed =
                    std::find(closed.begin(), closed.end(), stream) != closed.end();
                if (const std::string problem = check_stream(stream, was_closed, pipe_before);
                    !problem.empty()) {
                    found += std::to_string(stream) + ": " + problem + "; ";
                }
            }
            // Nothing beyond the three: the next descriptor is the lowest free one above them.
            if (::open("/dev/null", O_RDONLY) < 3) {
                found += "a standard descriptor is still free";
            }
            return found;
        });
        EXPECT_EQ(problems, "");
    }
}

} // namespace
} // namespace motifs
