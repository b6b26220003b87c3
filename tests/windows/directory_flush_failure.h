#pragma once

#include <cerrno>
#include <cstring>

#include "files/system_calls.h"

namespace motifs::testing {

/// While it lives, every save's flush of its directory fails with EIO: a save makes two fsyncs,
/// its file's and then its directory's, and the second of each pair fails.
class DirectoryFlushFailure final {
public:
    DirectoryFlushFailure() {
        fsyncs() = 0;
        system_calls::set_filter(fail_every_second_fsync);
    }
    ~DirectoryFlushFailure() { system_calls::set_filter(nullptr); }
    DirectoryFlushFailure(const DirectoryFlushFailure&) = delete;
    DirectoryFlushFailure& operator=(const DirectoryFlushFailure&) = delete;

private:
    static int& fsyncs() {
        static int count = 0;
        return count;
    }
    static int fail_every_second_fsync(const char* call) {
        return std::strcmp(call, "fsync") == 0 && ++fsyncs() % 2 == 0 ? EIO : 0;
    }
};

} // namespace motifs::testing
