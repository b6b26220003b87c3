// What a killed save left beside a file: the next save there removes new bytes that never got
// their name, keeps a copy of an old file and names it, and leaves every other file alone.

#include "files/leftovers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/atomic_write.h"
#include "files/atomic_write_batch.h"
#include "files/pending_files.h"
#include "files/system_calls.h"
#include "temp_dir.h"

namespace motifs {
namespace {

using testing::list_directory;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// A process that ran and has ended, whose number no process holds now.
pid_t ended_process() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

std::string name_of(const std::string& host, pid_t pid, int count, const char* role) {
    return ".motifs-" + host + "-" + std::to_string(pid) + "-" + std::to_string(count) + role;
}

TEST(Leftovers, TemporaryNamesSayTheirHostProcessAndRole) {
    const std::string made = temporary_name(TemporaryRole::Old_Copy);
    const std::optional<TemporaryName> parsed = parse_temporary_name(made);
    ASSERT_TRUE(parsed.has_value()) << made;
    EXPECT_EQ(parsed->host, host_label());
    EXPECT_EQ(parsed->pid, getpid());
    EXPECT_EQ(parsed->role, TemporaryRole::Old_Copy);
    EXPECT_EQ(parse_temporary_name(temporary_name(TemporaryRole::New_Bytes))->role,
              TemporaryRole::New_Bytes);
    const std::pair<const char*, bool> names[] = {
        {".motifs-my-host-12-3.new", true}, {".motifs-h-12-3.old", true},
        {".motifs-12-3.new", false},        {".motifs-h-12-3.new~", false},
        {".motifs-h-12-3", false},          {".motifs-h--3.new", false},
        {".motifs-h-1x-3.new", false},      {"motifs-h-12-3.new", false},
        {".motifs-h-0-3.new", false},       {".motifs--12-3.new", false},
    };
    for (const auto& [name, taken] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(parse_temporary_name(name).has_value(), taken);
    }
}

// Machines that share a directory (over NFS) must not share a label: a save under way on the
// other one would be taken for a leftover of a process that no longer runs here.
TEST(Leftovers, MachinesOfDifferentNamesHaveDifferentLabels) {
    const std::pair<const char*, const char*> machines[] = {
        {"web1.east.example.org", "web1.west.example.org"},
        {"build-host-with-a-long-name-number-01", "build-host-with-a-long-name-number-02"},
        {"a", "b"},
    };
    for (const auto& [one, other] : machines) {
        SCOPED_TRACE(std::string(one) + " / " + other);
        EXPECT_NE(host_label_of(one), host_label_of(other));
        EXPECT_EQ(parse_temporary_name(name_of(host_label_of(one), 12, 3, ".new"))->host,
                  host_label_of(one));
    }
    EXPECT_EQ(host_label_of("odd name"), "odd_name");
    EXPECT_EQ(host_label_of(""), "_");
}

TEST(Leftovers, ASaveRemovesItsNewBytesKeepsCopiesAndNamesThem) {
    TempDir dir;
    const pid_t ended = ended_process();
    const std::string& host = host_label();
    const std::string new_bytes = name_of(host, ended, 1, ".new");
    const std::string copy = name_of(host, ended, 2, ".old");
    // Files that only look like leftovers: another machine's, a running process's, not a
    // regular file, one with another name too, and a name that is not quite the pattern.
    const std::string others = name_of("elsewhere", ended, 3, ".new");
    const std::string running = name_of(host, getppid(), 4, ".new");
    const std::string linked = name_of(host, ended, 5, ".new");
    const std::string directory = name_of(host, ended, 6, ".new");
    const std::string link_to = name_of(host, ended, 7, ".new");
    const std::string near = name_of(host, ended, 8, ".new") + "~";
    for (const std::string& name : {new_bytes, copy, others, running, linked, near}) {
        write_file(dir.file(name), "bytes of " + name);
    }
    ASSERT_EQ(link(dir.file(linked).c_str(), dir.file("second-name").c_str()), 0);
    ASSERT_EQ(mkdir(dir.file(directory).c_str(), 0755), 0);
    ASSERT_EQ(symlink("second-name", dir.file(link_to).c_str()), 0);
    write_file(dir.file("out.txt"), "old");

    const FileResult result = write_file_atomically(dir.file("out.txt"), "new");
    ASSERT_TRUE(result.ok()) << result.message();
    EXPECT_EQ(read_file(dir.file("out.txt")), "new");
    EXPECT_FALSE(std::filesystem::exists(dir.file(new_bytes)));
    EXPECT_EQ(read_file(dir.file(copy)), "bytes of " + copy);
    for (const std::string& name : {others, running, linked, directory, link_to, near}) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir.file(name))))
            << name;
    }
    // The copy is named in the save's message, as it stands, so that the user can compare.
    EXPECT_NE(result.message().find("\"" + dir.file(copy) + "\""), std::string::npos)
        << result.message();
    EXPECT_NE(result.message().find("interrupted save"), std::string::npos) << result.message();

    // Again at the next save: the copy is never dropped in silence.
    const FileResult again = write_file_atomically(dir.file("out.txt"), "newer");
    EXPECT_NE(again.message().find(copy), std::string::npos) << again.message();
}

// A copy of a file rewritten in place is kept only while it may hold the last whole old bytes:
// one whose bytes a file there holds whole goes at the next save, one that differs from every
// file (a torn rewrite's old bytes) stays and is named.
TEST(Leftovers, ACopyThatAFileHoldsWholeGoesAndAnyOtherStays) {
    TempDir dir;
    const pid_t ended = ended_process();
    const std::string whole = name_of(host_label(), ended, 1, ".old");
    const std::string last = name_of(host_label(), ended, 2, ".old");
    const std::string same_size = name_of(host_label(), ended, 3, ".old");
    write_file(dir.file("kept.txt"), "the old bytes, whole");
    write_file(dir.file(whole), "the old bytes, whole");
    write_file(dir.file("torn.txt"), "new bytes! whole");
    write_file(dir.file(last), "the only old bytes");
    write_file(dir.file(same_size), "the only old bytez");
    const FileResult result = write_file_atomically(dir.file("out.txt"), "new");
    ASSERT_TRUE(result.ok()) << result.message();
    EXPECT_FALSE(std::filesystem::exists(dir.file(whole)));
    EXPECT_EQ(result.message().find(whole), std::string::npos) << result.message();
    for (const std::string& copy : {last, same_size}) {
        EXPECT_TRUE(std::filesystem::exists(dir.file(copy))) << copy;
        EXPECT_NE(result.message().find(copy), std::string::npos) << result.message();
    }
    EXPECT_EQ(read_file(dir.file("kept.txt")), "the old bytes, whole");
}

TEST(Leftovers, ABatchLooksThroughEachDirectoryOnceAndNamesTheCopyOnce) {
    TempDir dir;
    const std::string copy = name_of(host_label(), ended_process(), 1, ".old");
    write_file(dir.file(copy), "old bytes");
    AtomicWriteBatch batch;
    ASSERT_TRUE(batch.add(dir.file("a.txt"), "a").ok());
    ASSERT_TRUE(batch.add(dir.file("b.txt"), "b").ok());
    int naming = 0;
    for (const AtomicWriteBatch::Outcome& outcome : batch.commit()) {
        EXPECT_TRUE(outcome.result.ok()) << outcome.result.message();
        naming += outcome.result.message().find(copy) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(naming, 1);
    EXPECT_EQ(list_directory(dir.path()), copy + "\na.txt\nb.txt\n");
}

int failing_writes(const char* call) {
    return std::strcmp(call, "pwrite") == 0 ? EIO : 0;
}

TEST(Leftovers, AFailedSaveNamesTheCopyToo) {
    TempDir dir;
    const std::string copy = name_of(host_label(), ended_process(), 1, ".old");
    write_file(dir.file(copy), "old bytes");
    write_file(dir.file("out.txt"), "old");
    system_calls::set_filter(failing_writes);
    const FileResult result = write_file_atomically(dir.file("out.txt"), "new");
    system_calls::set_filter(nullptr);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.message().find("Input/output error"), std::string::npos);
    EXPECT_NE(result.message().find(copy), std::string::npos) << result.message();
    EXPECT_EQ(read_file(dir.file("out.txt")), "old");
}

} // namespace
} // namespace motifs
