#include "files/atomic_write.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "temp_dir.h"

namespace motifs {
namespace {

using testing::as_unprivileged_user;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

TEST(AtomicWrite, CreatesAndReplacesLeavingNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.file("out.txt");
    ASSERT_TRUE(write_file_atomically(path, "first, and longer").ok());
    ASSERT_TRUE(write_file_atomically(path, "second").ok());
    EXPECT_EQ(read_file(path), "second");
    EXPECT_EQ(testing::list_directory(dir.path()), "out.txt\n");
}

TEST(AtomicWrite, KeepsTheModeOfTheFileItReplaces) {
    TempDir dir;
    const std::string path = dir.file("out.txt");
    write_file(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(write_file_atomically(path, "new").ok());
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

bool says_permission_denied(const FileResult& result, const std::string& path) {
    return !result.ok() && result.message().find(path) != std::string::npos &&
           result.reason == "Permission denied";
}

TEST(AtomicWrite, DirectoryThatCannotBeWrittenLeavesThePreviousFileWhole) {
    TempDir dir;
    const std::string path = dir.file("out.txt");
    write_file(path, "precious");
    // The file itself may be written: only the directory stands in the way.
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    EXPECT_TRUE(as_unprivileged_user(
        [&] { return says_permission_denied(write_file_atomically(path, "new"), path); }));
    EXPECT_EQ(read_file(path), "precious");
    EXPECT_EQ(testing::list_directory(dir.path()), "out.txt\n");
}

TEST(AtomicWrite, WriteProtectedFileIsNotReplaced) {
    TempDir dir;
    const std::string path = dir.file("out.txt");
    write_file(path, "precious");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    EXPECT_TRUE(as_unprivileged_user(
        [&] { return says_permission_denied(write_file_atomically(path, "new"), path); }));
    EXPECT_EQ(read_file(path), "precious");
    EXPECT_EQ(testing::list_directory(dir.path()), "out.txt\n");
}

TEST(AtomicWrite, LinkIsWrittenThrough) {
    TempDir dir;
    write_file(dir.file("real.txt"), "old");
    ASSERT_EQ(symlink("real.txt", dir.file("link.txt").c_str()), 0);
    ASSERT_TRUE(write_file_atomically(dir.file("link.txt"), "new").ok());
    struct stat info {};
    ASSERT_EQ(lstat(dir.file("link.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(read_file(dir.file("real.txt")), "new");
    EXPECT_EQ(testing::list_directory(dir.path()), "link.txt\nreal.txt\n");
}

TEST(AtomicWrite, DirectoryInTheWayIsAnError) {
    TempDir dir;
    const FileResult result = write_file_atomically(dir.path(), "bytes");
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.message().find("Is a directory"), std::string::npos) << result.message();
}

TEST(AtomicWrite, NeverReplacesADevice) {
    // Renaming over /dev/null would put a plain file in its place.
    const FileResult result = write_file_atomically("/dev/null", "bytes");
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.message().find("not a regular file"), std::string::npos) << result.message();
    struct stat info {};
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

} // namespace
} // namespace motifs
