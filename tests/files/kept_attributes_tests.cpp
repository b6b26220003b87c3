// What a replaced file keeps of the old one: the permission bits beyond rwx, and an attribute
// the file system will not set, which has the file rewritten in place rather than the save
// fail.
#include "files/kept_attributes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "files/atomic_write.h"
#include "files/system_calls.h"
#include "temp_dir.h"

namespace motifs {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

struct stat status_of(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// The error the filter gives the calls named `g_refused`, and every other call runs.
const char* g_refused = "";
int g_error = 0;

int refuse_one_call(const char* call) {
    return std::strcmp(call, g_refused) == 0 ? g_error : 0;
}

class Refusing final {
public:
    Refusing(const char* call, int error) {
        g_refused = call;
        g_error = error;
        system_calls::set_filter(refuse_one_call);
    }
    ~Refusing() { system_calls::set_filter(nullptr); }
    Refusing(const Refusing&) = delete;
    Refusing& operator=(const Refusing&) = delete;
};

TEST(KeptAttributes, SetUserAndGroupIdBitsStayOnTheNewFile) {
    // An unnamed temporary file is created with the old mode; a named one is made private first.
    for (const char* temporary : {"unnamed", "named"}) {
        for (const mode_t mode : {04755, 02755, 06750, 01777}) {
            SCOPED_TRACE(std::string(temporary) + " temporary file, mode 0" +
                         std::to_string(mode >> 9) + std::to_string((mode >> 6) & 7) +
                         std::to_string((mode >> 3) & 7) + std::to_string(mode & 7));
            const Refusing refusing(std::strcmp(temporary, "named") == 0 ? "open_tmpfile" : "",
                                    EOPNOTSUPP);
            TempDir dir;
            const std::string path = dir.file("tool");
            write_file(path, "old");
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
            ASSERT_EQ(status_of(path).st_mode & 07777, mode) << "the file system keeps the bits";
            const ino_t inode = status_of(path).st_ino;
            ASSERT_TRUE(write_file_atomically(path, "new").ok());
            EXPECT_EQ(read_file(path), "new");
            EXPECT_NE(status_of(path).st_ino, inode) << "renamed, not rewritten";
            EXPECT_EQ(status_of(path).st_mode & 07777, mode);
        }
    }
}

TEST(KeptAttributes, AttributeTheFileSystemWillNotSetHasTheFileRewrittenInPlace) {
    const struct {
        int error;
        bool saved;
    } table[] = {
        {ENOTSUP, true},
        {EPERM, true},
        {EACCES, true},
        {EIO, false}, // a real failure: nothing is written
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::strerror(row.error));
        TempDir dir;
        const std::string path = dir.file("out.txt");
        write_file(path, "old");
        ASSERT_EQ(::setxattr(path.c_str(), "user.motifs.note", "kept", 4, 0), 0)
            << std::strerror(errno);
        const ino_t inode = status_of(path).st_ino;
        FileResult result;
        {
            const Refusing refusing("fsetxattr", row.error);
            result = write_file_atomically(path, "new");
        }
        EXPECT_EQ(result.ok(), row.saved) << result.message();
        EXPECT_EQ(read_file(path), row.saved ? "new" : "old");
        EXPECT_EQ(status_of(path).st_ino, inode);
        char value[16] = {};
        EXPECT_EQ(::getxattr(path.c_str(), "user.motifs.note", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
        EXPECT_EQ(testing::list_directory(dir.path()), "out.txt\n");
    }
}

} // namespace
} // namespace motifs
