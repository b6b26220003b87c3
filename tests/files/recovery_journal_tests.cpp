// The recovery journal's format, its reader's refusals, the journals found in a directory and
// whose they are, and its write under every failing system call and a power cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "files/atomic_write.h"
#include "files/recovery_journal.h"
#include "files/scene_file.h"
#include "files/system_calls.h"
#include "temp_dir.h"

namespace motifs {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

JournalContent sample(int seed = 1) {
    JournalContent content;
    Scene& scene = content.scene;
    scene.Nombre_Images = static_cast<std::int16_t>(3 + seed % 90);
    scene.Image_Courante = static_cast<std::int16_t>(2 + seed % 50);
    scene.Chemin = "/home/someone/patterns";
    scene.Nom_Scene = "wave " + std::to_string(seed);
    for (int slot = 0; slot < Slots; ++slot) {
        scene.cell(1 + slot % 6, (slot * seed) % 6, slot) = 1;
    }
    content.changed = 1700000000 + seed;
    content.unsaved = seed % 2 == 1;
    return content;
}

TEST(RecoveryJournalFormat, GivesBackWhatItKeeps) {
    JournalContent extremes = sample();
    extremes.scene.cell(0, 0, 0) = -32768;
    extremes.scene.cell(7, 7, 100) = 32767;
    extremes.scene.cell(3, 3, 50) = 2;
    JournalContent odd_names = sample(2);
    odd_names.scene.Chemin = "a\nb \r\x01\xff end";
    odd_names.scene.Nom_Scene = "";
    JournalContent empty_scene;
    empty_scene.scene.Nombre_Images = 0;
    empty_scene.scene.Image_Courante = 0;
    JournalContent negative = sample(3);
    negative.scene.Nombre_Images = -32768;
    JournalContent full = sample(4);
    full.scene.Nombre_Images = 100;
    full.scene.Image_Courante = 100;
    for (const JournalContent& content : {extremes, odd_names, empty_scene, negative, full}) {
        const std::string bytes = format_journal(content);
        const JournalReading reading = parse_journal(bytes);
        ASSERT_TRUE(reading.content) << reading.reason;
        EXPECT_EQ(*reading.content, content);
        EXPECT_EQ(format_journal(*reading.content), bytes);
    }
}

TEST(RecoveryJournalFormat, RefusesEveryTruncationAndDamage) {
    const std::string bytes = format_journal(sample());
    // Every cut, as a torn write or a full disk would leave it.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        ASSERT_FALSE(parse_journal(std::string_view(bytes).substr(0, size)).content) << size;
    }
    // A changed byte anywhere, a cell or a count among them, is caught by the check.
    for (std::size_t at = 0; at < bytes.size(); at += 7) {
        std::string damaged = bytes;
        damaged[at] = damaged[at] == '1' ? '0' : '1';
        EXPECT_FALSE(parse_journal(damaged).content) << at;
    }
}

TEST(RecoveryJournalFormat, RefusesWhatItNeverWrites) {
    const std::string good = format_journal(sample());
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string bytes = good;
        bytes.replace(bytes.find(from), from.size(), to);
        return bytes;
    };
    Scene scene;
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a motifs recovery journal"},
        {"a scene file", format_scene_file(scene), "not a motifs recovery journal"},
        {"another version", replaced("journal 1\n", "journal 2\n"),
         "a recovery journal of another version"},
        {"a leading zero", replaced("journal 1\n", "journal 01\n"),
         "not a motifs recovery journal"},
        {"a byte after the end", good + "\n", "torn or damaged"},
        {"CR LF", replaced("\nunsaved", "\r\nunsaved"), "torn or damaged"},
        {"count above 100", replaced("count 4\n", "count 101\n"), "torn or damaged"},
        {"a blank too many", replaced("count 4\n", "count  4\n"), "torn or damaged"},
        {"minus zero", replaced("count 4\n", "count -0\n"), "torn or damaged"},
        {"a plus sign", replaced("count 4\n", "count +4\n"), "torn or damaged"},
        {"a name longer than said", replaced("nom 6 wave 1\n", "nom 9 wave 1\n"),
         "torn or damaged"},
    };
    for (const auto& c : cases) {
        const JournalReading reading = parse_journal(c.bytes);
        EXPECT_FALSE(reading.content) << c.what;
        EXPECT_EQ(reading.reason, c.reason) << c.what;
    }
}

TEST(RecoveryJournalNames, NeverTheSameTwiceAndHoldTheUser) {
    std::set<std::string> ids;
    for (int index = 0; index < 100; ++index) {
        const std::string id = new_journal_id();
        EXPECT_EQ(journal_id_user(id), static_cast<long>(::getuid())) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 100U);
    const struct {
        const char* id;
        long user;
    } cases[] = {{"host.example.org_u1000_p12_00ff", 1000},
                 {"host_u0_p1_ab", 0},
                 {"host_u_p1_ab", -1},
                 {"host_u12", -1},
                 {"../x_u0_p1_ab", -1},
                 {".hidden_u0_p1_ab", -1},
                 {"", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(journal_id_user(c.id), c.user) << c.id;
    }
}

TEST(RecoveryJournalDirectory, FollowsTheBaseDirectorySpecification) {
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string saved_state = state != nullptr ? state : "";
    const char* home = std::getenv("HOME");
    const std::string saved_home = home != nullptr ? home : "";
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_STATE_HOME", "/var/state", 1);
    EXPECT_EQ(journal_directory(), "/var/state/motifs");
    // A relative one counts as none, as the XDG base directories have it.
    ::setenv("XDG_STATE_HOME", "state", 1);
    EXPECT_EQ(journal_directory(), "/home/someone/.local/state/motifs");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(journal_directory(), "/home/someone/.local/state/motifs");
    ::unsetenv("HOME");
    EXPECT_EQ(journal_directory(), "");
    ::setenv("HOME", saved_home.c_str(), 1);
    if (state != nullptr) {
        ::setenv("XDG_STATE_HOME", saved_state.c_str(), 1);
    }
}

std::string id_of(const std::string& host, long user) {
    return host + "_u" + std::to_string(user) + "_p1_0123456789abcdef";
}

void age(const std::string& path, std::time_t when) {
    const struct utimbuf times { when, when };
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

TEST(RecoveryJournalDirectory, TellsRunningEndedUnreadableAndOthers) {
    const TempDir dir;
    const long me = static_cast<long>(::getuid());
    JournalContent older = sample(1);
    JournalContent newer = sample(2);
    write_file(journal_path(dir.path(), id_of("ended", me)), format_journal(older));
    write_file(journal_path(dir.path(), id_of("newer", me)), format_journal(newer));
    write_file(journal_path(dir.path(), id_of("torn", me)), format_journal(older).substr(0, 900));
    // Someone else's, sharing the home, and files that are no journal of ours.
    write_file(journal_path(dir.path(), id_of("theirs", me + 1)), format_journal(older));
    write_file(dir.file("notes.txt"), "x");
    write_file(dir.file(".journal"), "x");
    JournalLock running;
    ASSERT_TRUE(running.take(dir.path(), id_of("running", me)).ok());
    write_file(journal_path(dir.path(), id_of("running", me)), format_journal(older));
    for (const char* host : {"ended", "torn", "running"}) {
        age(journal_path(dir.path(), id_of(host, me)), 1700000000);
    }

    const std::vector<JournalEntry> found = list_journals(dir.path());
    std::vector<std::string> ids;
    for (const JournalEntry& entry : found) {
        ids.push_back(entry.id);
    }
    ASSERT_EQ(found.size(), 4U) << ::testing::PrintToString(ids);
    EXPECT_EQ(found[0].id, id_of("newer", me)); // the last written first
    ASSERT_TRUE(found[0].content);
    EXPECT_EQ(found[0].content->scene, newer.scene);
    EXPECT_EQ(found[0].content->changed, newer.changed);
    // Unsaved as things stand: no file holds it, whatever the journal said when written.
    EXPECT_FALSE(newer.unsaved);
    EXPECT_TRUE(found[0].content->unsaved);
    EXPECT_FALSE(found[0].running);
    for (const JournalEntry& entry : found) {
        EXPECT_EQ(entry.running, entry.id == id_of("running", me)) << entry.id;
        EXPECT_EQ(entry.content.has_value(), entry.id != id_of("torn", me)) << entry.id;
    }
    const auto torn = std::find_if(found.begin(), found.end(), [&](const JournalEntry& e) {
        return e.id == id_of("torn", me);
    });
    EXPECT_EQ(torn->unreadable, "torn or damaged");

    // Its window ended: the lock file goes, and the journal is one left behind.
    running.release();
    for (const JournalEntry& entry : list_journals(dir.path())) {
        EXPECT_FALSE(entry.running) << entry.id;
    }
}

TEST(RecoveryJournalDirectory, RemovesOnlyOldReadableJournalsOfEndedWindows) {
    const TempDir dir;
    const long me = static_cast<long>(::getuid());
    const std::time_t now = std::time(nullptr);
    const std::time_t old = now - std::time_t{Journal_Days_Kept + 1} * 24 * 60 * 60;
    const std::time_t young = now - std::time_t{Journal_Days_Kept - 1} * 24 * 60 * 60;
    JournalContent old_content = sample(1);
    old_content.changed = old;
    JournalContent young_content = sample(2);
    young_content.changed = young;
    const struct {
        const char* host;
        std::string bytes;
        std::time_t modified;
        bool running;
        bool kept;
    } cases[] = {{"old", format_journal(old_content), old, false, false},
                 {"young", format_journal(young_content), young, false, true},
                 {"oldunreadable", "garbage", old, false, true},
                 {"oldrunning", format_journal(old_content), old, true, true}};
    std::vector<JournalLock> locks(std::size(cases));
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto& c = cases[index];
        const std::string path = journal_path(dir.path(), id_of(c.host, me));
        if (c.running) {
            ASSERT_TRUE(locks[index].take(dir.path(), id_of(c.host, me)).ok());
        }
        write_file(path, c.bytes);
        age(path, c.modified);
    }
    remove_old_journals(dir.path(), now);
    for (const auto& c : cases) {
        struct stat info {};
        const bool kept = ::stat(journal_path(dir.path(), id_of(c.host, me)).c_str(), &info) == 0;
        EXPECT_EQ(kept, c.kept) << c.host;
    }
}

TEST(RecoveryJournalDirectory, LockMadeWithTheWholePathToIt) {
    const TempDir dir;
    const std::string deep = dir.path() + "/state/motifs";
    JournalLock lock;
    ASSERT_TRUE(lock.take(deep, "h_u0_p1_ab").ok());
    struct stat info {};
    ASSERT_EQ(::stat(deep.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
    // A directory that cannot be made is said, with its path.
    write_file(dir.file("file"), "x");
    JournalLock refused;
    const FileResult result = refused.take(dir.file("file") + "/motifs", "h_u0_p1_ab");
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.message().find("file"), std::string::npos) << result.message();
}

TEST(RecoveryJournalSaved, TheDrawingEqualsItsFileOrNot) {
    const TempDir dir;
    Scene scene = sample(5).scene;
    scene.Chemin = dir.path();
    scene.Nom_Scene = "saved";
    EXPECT_FALSE(scene_equals_its_file(scene)); // no file yet
    ASSERT_TRUE(Sauver_Scene(scene).ok());
    EXPECT_TRUE(scene_equals_its_file(scene));
    Scene beyond = scene;
    // A slot after the count is no part of the file.
    beyond.cell(2, 2, beyond.Nombre_Images + 1) = 7;
    EXPECT_TRUE(scene_equals_its_file(beyond));
    Scene changed = scene;
    changed.cell(2, 2, 1) ^= 1;
    EXPECT_FALSE(scene_equals_its_file(changed));
    Scene shorter = scene;
    --shorter.Nombre_Images;
    EXPECT_FALSE(scene_equals_its_file(shorter));
    for (const std::int16_t count : {std::int16_t{0}, std::int16_t{-3}}) {
        Scene edge = scene;
        edge.Nombre_Images = count;
        ASSERT_TRUE(Sauver_Scene(edge).ok());
        EXPECT_TRUE(scene_equals_its_file(edge)) << count;
    }
}

TEST(RecoveryJournalDirectory, AJournalBeingWrittenIsNeverOfferedNorUnreadable) {
    const TempDir dir;
    const std::string id = id_of("busy", static_cast<long>(::getuid()));
    JournalLock lock;
    ASSERT_TRUE(lock.take(dir.path(), id).ok());
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int round = 0; !stop && round < 100000; ++round) {
            (void)write_file_atomically(journal_path(dir.path(), id),
                                        format_journal(sample(round % 7)));
        }
    });
    // A window starting meanwhile, again and again: the journal is there or not yet, and when
    // there it is whole and its window's. The looks go on until some saw it, as the writer may
    // not have begun before the first ones.
    int seen = 0;
    for (int look = 0; look < 300 || (seen == 0 && look < 1000000); ++look) {
        for (const JournalEntry& entry : list_journals(dir.path())) {
            ++seen;
            EXPECT_TRUE(entry.running) << look;
            EXPECT_TRUE(entry.content) << look << ": " << entry.unreadable;
        }
    }
    stop = true;
    writer.join();
    EXPECT_GT(seen, 0);
}

// Each system call of a journal's write failed in turn, then the write cut there as by a power
// cut: the journal read back is the old drawing or the new one, never a torn or mixed one.
int g_fail_at = 0;
int g_calls = 0;
std::vector<std::string> g_seen;

int failing_call(const char* call) {
    g_seen.emplace_back(call);
    return ++g_calls == g_fail_at ? ENOSPC : 0;
}

TEST(RecoveryJournalFaults, EveryFailedCallLeavesTheOldOrTheNewJournal) {
    const TempDir dir;
    const std::string id = id_of("faults", static_cast<long>(::getuid()));
    const std::string path = journal_path(dir.path(), id);
    const JournalContent old_content = sample(1);
    const JournalContent new_content = sample(2);
    // The calls of one write, counted with none failing.
    ASSERT_TRUE(write_file_atomically(path, format_journal(old_content)).ok());
    g_fail_at = 0;
    g_calls = 0;
    g_seen.clear();
    system_calls::set_filter(failing_call);
    ASSERT_TRUE(write_file_atomically(path, format_journal(old_content)).ok());
    system_calls::set_filter(nullptr);
    const int calls = g_calls;
    ASSERT_GT(calls, 3);
    // What a power cut keeps: the new bytes reach the disk before the name is theirs, so the
    // name names whole bytes whichever of the calls was the last to run.
    const auto flushed = std::find(g_seen.begin(), g_seen.end(), "fsync");
    const auto named = std::find_if(g_seen.begin(), g_seen.end(), [](const std::string& call) {
        return call == "renameat" || call == "linkat";
    });
    ASSERT_NE(flushed, g_seen.end());
    ASSERT_NE(named, g_seen.end());
    EXPECT_LT(flushed - g_seen.begin(), named - g_seen.begin());

    for (int fail_at = 1; fail_at <= calls + 1; ++fail_at) {
        ASSERT_TRUE(write_file_atomically(path, format_journal(old_content)).ok());
        g_fail_at = fail_at;
        g_calls = 0;
        system_calls::set_filter(failing_call);
        const FileResult result = write_file_atomically(path, format_journal(new_content));
        system_calls::set_filter(nullptr);
        const JournalReading reading = parse_journal(read_file(path));
        ASSERT_TRUE(reading.content) << "call " << fail_at << ": " << reading.reason;
        if (result.ok()) {
            EXPECT_EQ(*reading.content, new_content) << fail_at;
        } else {
            EXPECT_TRUE(*reading.content == old_content || *reading.content == new_content)
                << fail_at;
            EXPECT_FALSE(result.message().empty());
        }
        // Nothing but the journal is left beside it, whatever failed.
        EXPECT_EQ(testing::list_directory(dir.path()), id + Journal_Extension + "\n") << fail_at;
    }
}

} // namespace
} // namespace motifs

namespace motifs {
namespace {

// A power cut after each call of a journal's write in turn, simulated by dropping what was not
// flushed: bytes written but not yet flushed by the cut may be lost from any point on, and a
// name given but its directory not yet flushed may be the old one again. Whatever the cut
// keeps, the reader finds the old drawing, the new one, or a file it refuses; never a mix.
TEST(RecoveryJournalFaults, APowerCutAfterAnyCallLeavesTheOldOrTheNewJournalOrNone) {
    const TempDir dir;
    const std::string path = journal_path(dir.path(), id_of("cut", static_cast<long>(::getuid())));
    const JournalContent old_content = sample(1);
    const JournalContent new_content = sample(2);
    const std::string old_bytes = format_journal(old_content);
    const std::string new_bytes = format_journal(new_content);
    ASSERT_TRUE(write_file_atomically(path, old_bytes).ok());
    g_fail_at = 0;
    g_calls = 0;
    g_seen.clear();
    system_calls::set_filter(failing_call);
    ASSERT_TRUE(write_file_atomically(path, new_bytes).ok());
    system_calls::set_filter(nullptr);
    const std::vector<std::string> calls = g_seen;
    for (std::size_t cut = 0; cut <= calls.size(); ++cut) {
        bool data_flushed = false;
        bool named = false;
        bool named_after_a_flush = false;
        for (std::size_t index = 0; index < cut; ++index) {
            const std::string& call = calls[index];
            if (call == "fsync" && !named) {
                data_flushed = true;
            } else if (call == "linkat" || call == "renameat") {
                named = true;
                named_after_a_flush = data_flushed;
            }
        }
        // What the journal's name can hold after the cut.
        std::vector<std::string> kept{old_bytes};
        if (named) {
            if (named_after_a_flush) {
                kept.push_back(new_bytes);
            } else {
                // The name may be the new file's while its bytes were lost from anywhere on.
                for (std::size_t size = 0; size <= new_bytes.size(); size += 97) {
                    kept.push_back(new_bytes.substr(0, size));
                }
            }
        }
        for (const std::string& bytes : kept) {
            const JournalReading reading = parse_journal(bytes);
            if (reading.content) {
                EXPECT_TRUE(*reading.content == old_content || *reading.content == new_content)
                    << "cut after call " << cut;
            }
        }
        // The write flushes its bytes before it names them: a cut never leaves a torn journal
        // under the name.
        EXPECT_TRUE(!named || named_after_a_flush) << "cut after call " << cut;
    }
}

} // namespace
} // namespace motifs

namespace motifs {
namespace {

// The check a journal would carry after a change, made again as another program writing
// journals would make it: what only the reader's ranges can refuse then reaches them.
std::string with_its_check(std::string bytes) {
    bytes.erase(bytes.rfind("end "));
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1U) != 0 ? 0xEDB88320U ^ (crc >> 1) : crc >> 1;
        }
    }
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%08x", static_cast<unsigned>(crc ^ 0xFFFFFFFFU));
    return bytes + "end " + text.data() + "\n";
}

TEST(RecoveryJournalFormat, RefusesValuesOutOfRangeWhateverTheCheck) {
    const std::string good = format_journal(sample());
    ASSERT_EQ(with_its_check(good), good);
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string bytes = good;
        bytes.replace(bytes.find(from), from.size(), to);
        return with_its_check(bytes);
    };
    const struct {
        const char* what;
        std::string bytes;
        bool taken;
    } cases[] = {
        {"count 100", replaced("count 4\n", "count 100\n"), true},
        {"count above 100", replaced("count 4\n", "count 101\n"), false},
        {"count -32768", replaced("count 4\n", "count -32768\n"), true},
        {"count below -32768", replaced("count 4\n", "count -32769\n"), false},
        {"current 100", replaced("current 3\n", "current 100\n"), true},
        {"current above 100", replaced("current 3\n", "current 101\n"), false},
        {"current below 0", replaced("current 3\n", "current -1\n"), false},
        {"unsaved 2", replaced("unsaved 1\n", "unsaved 2\n"), false},
        {"a cell of 32767", replaced("wave 1\n0 ", "wave 1\n32767 "), true},
        {"a cell above 32767", replaced("wave 1\n0 ", "wave 1\n32768 "), false},
        {"a cell below -32768", replaced("wave 1\n0 ", "wave 1\n-32769 "), false},
        {"a negative length", replaced("nom 6 wave 1\n", "nom -6 wave 1\n"), false},
    };
    for (const auto& c : cases) {
        const JournalReading reading = parse_journal(c.bytes);
        EXPECT_EQ(reading.content.has_value(), c.taken) << c.what << ": " << reading.reason;
        if (!c.taken) {
            EXPECT_EQ(reading.reason, "torn or damaged") << c.what;
        }
    }
}

TEST(RecoveryJournalDirectory, KeepsAnEndedWindowsJournalForAllTheDaysKept) {
    const TempDir dir;
    const long me = static_cast<long>(::getuid());
    const std::time_t now = std::time(nullptr);
    const std::time_t limit = now - std::time_t{Journal_Days_Kept} * 24 * 60 * 60;
    const struct {
        const char* host;
        std::time_t when;
        bool kept;
    } cases[] = {{"hourbefore", limit + 60 * 60, true},
                 {"daybefore", limit + 24 * 60 * 60, true},
                 {"hourafter", limit - 60 * 60, false}};
    for (const auto& c : cases) {
        JournalContent content = sample();
        content.changed = c.when;
        const std::string path = journal_path(dir.path(), id_of(c.host, me));
        write_file(path, format_journal(content));
        age(path, c.when);
    }
    remove_old_journals(dir.path(), now);
    for (const auto& c : cases) {
        struct stat info {};
        const bool kept = ::stat(journal_path(dir.path(), id_of(c.host, me)).c_str(), &info) == 0;
        EXPECT_EQ(kept, c.kept) << c.host;
    }
}

TEST(RecoveryJournalDirectory, RemovingAKilledWindowsJournalLeavesNothingOfIt) {
    const TempDir dir;
    const std::string id = id_of("killed", static_cast<long>(::getuid()));
    {
        // Its lock goes with the window, as a kill leaves it: the lock file stays.
        JournalLock lock;
        ASSERT_TRUE(lock.take(dir.path(), id).ok());
        write_file(journal_path(dir.path(), id), format_journal(sample()));
    }
    ASSERT_EQ(testing::list_directory(dir.path()),
              id + Journal_Extension + "\n" + id + Journal_Lock_Extension + "\n");
    ASSERT_TRUE(remove_journal(dir.path(), id).ok());
    EXPECT_EQ(testing::list_directory(dir.path()), "");
}

TEST(RecoveryJournalSaved, EveryImageTheFileHoldsCounts) {
    const TempDir dir;
    const struct {
        std::int16_t count;
        int changed_slot;
        bool equal;
    } cases[] = {{8, 0, false}, {8, 1, false}, {8, 8, false}, {8, 9, true},
                 {1, 1, false}, {0, 0, false}, {0, 1, true}};
    for (const auto& c : cases) {
        Scene scene = sample(5).scene;
        scene.Nombre_Images = c.count;
        scene.Chemin = dir.path();
        scene.Nom_Scene = "images";
        ASSERT_TRUE(Sauver_Scene(scene).ok());
        scene.cell(2, 2, c.changed_slot) ^= 1;
        EXPECT_EQ(scene_equals_its_file(scene), c.equal)
            << "count " << c.count << ", image " << c.changed_slot;
    }
}

} // namespace
} // namespace motifs
