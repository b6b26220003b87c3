// The window killed with SIGKILL at random moments while it is edited, and at each system call
// of its journal's writes: every time, the journal left is readable, of no running window, and
// holds the scene as it was after the last step that ended more than a second before the kill,
// or a later one; never a torn or mixed state. The number of kills and their time are bounded:
// MOTIFS_JOURNAL_KILLS (default 30) random kills and MOTIFS_JOURNAL_CUTS (default 36, the calls of
// a first write and of one replacing it) calls cut, within 30 s a kind (MOTIFS_JOURNAL_SECONDS);
// more are run by hand, as bench/README.md says.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTest>

#include "files/recovery_journal.h"

namespace motifs {
namespace {

// The journal's promise: every change on the disk within this much.
constexpr std::int64_t Promise_Ns = 1'000'000'000;

std::int64_t now_ns() {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

std::uint64_t digest(const JournalContent& content) {
    JournalContent kept;
    kept.scene.Motifs = content.scene.Motifs;
    kept.scene.Nombre_Images = content.scene.Nombre_Images;
    kept.scene.Chemin = content.scene.Chemin;
    kept.scene.Nom_Scene = content.scene.Nom_Scene;
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : format_journal(kept)) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ULL;
    }
    return hash;
}

struct Step {
    long number;
    std::int64_t ended;
    std::uint64_t digest;
};

struct Round {
    std::vector<Step> steps;
    std::int64_t killed = 0;
};

long from_environment(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::strtol(value, nullptr, 10) : fallback;
}

// Runs the driver; kills it `after_ns` after its first step, or waits for it to kill itself.
Round run_driver(const std::string& directory, unsigned seed, long cut, std::int64_t after_ns) {
    Round round;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return round;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        const std::string seed_text = std::to_string(seed);
        const std::string cut_text = std::to_string(cut);
        // Another build's driver may be named, for a long run by hand beside a rebuild.
        const char* given = std::getenv("MOTIFS_JOURNAL_DRIVER");
        const char* driver = given != nullptr ? given : MOTIFS_KILL_DRIVER;
        ::execl(driver, driver, directory.c_str(), seed_text.c_str(),
                cut > 0 ? cut_text.c_str() : nullptr, nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    std::int64_t first = 0;
    // The driver never runs past this, whatever happens.
    const std::int64_t limit = now_ns() + 20'000'000'000;
    bool alive = true;
    while (alive) {
        struct pollfd wait {
            out[0], POLLIN, 0
        };
        ::poll(&wait, 1, 5);
        char buffer[4096];
        const ssize_t got =
            (wait.revents & (POLLIN | POLLHUP)) != 0 ? ::read(out[0], buffer, sizeof buffer) : -1;
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
            if (first == 0) {
                first = now_ns();
            }
        } else if (got == 0) {
            alive = false;
        }
        const bool due = cut == 0 && first != 0 && now_ns() - first >= after_ns;
        if (alive && (due || now_ns() > limit)) {
            ::kill(child, SIGKILL);
            round.killed = now_ns();
            alive = true;
            // What the pipe still holds was written before the kill.
            for (;;) {
                const ssize_t more = ::read(out[0], buffer, sizeof buffer);
                if (more <= 0) {
                    break;
                }
                text.append(buffer, static_cast<std::size_t>(more));
            }
            break;
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (round.killed == 0) {
        round.killed = now_ns();
    }
    ::close(out[0]);
    std::istringstream lines(text);
    Step step{};
    while (lines >> step.number >> step.ended >> step.digest) {
        round.steps.push_back(step);
    }
    return round;
}

// The journal the round left, held against the steps the driver told.
QString judge(const std::string& directory, const Round& round) {
    const std::vector<JournalEntry> left = list_journals(directory);
    std::size_t oldest_allowed = round.steps.size();
    for (std::size_t index = 0; index < round.steps.size(); ++index) {
        if (round.steps[index].ended + Promise_Ns <= round.killed) {
            oldest_allowed = index;
        }
    }
    if (left.empty()) {
        // Only when no state was due on the disk yet, or every state due is the start-up one.
        return oldest_allowed == round.steps.size()
                   ? QString()
                   : QStringLiteral("no journal, %1 steps").arg(round.steps.size());
    }
    if (left.size() != 1) {
        return QStringLiteral("%1 journals").arg(left.size());
    }
    const JournalEntry& entry = left.front();
    if (entry.running) {
        return QStringLiteral("the killed window's journal taken for a running one");
    }
    if (!entry.content) {
        return QStringLiteral("unreadable: %1").arg(QString::fromStdString(entry.unreadable));
    }
    const std::uint64_t held = digest(*entry.content);
    const std::size_t from = oldest_allowed == round.steps.size() ? 0 : oldest_allowed;
    for (std::size_t index = from; index < round.steps.size(); ++index) {
        if (round.steps[index].digest == held) {
            return {};
        }
    }
    return QStringLiteral("a state older than allowed or none at all (%1 steps, from %2)")
        .arg(round.steps.size())
        .arg(from);
}

} // namespace

class JournalKillTests final : public QObject {
    Q_OBJECT

private slots:
    void killed_at_random_moments() {
        const long kills = from_environment("MOTIFS_JOURNAL_KILLS", 30);
        const auto budget = std::chrono::seconds(from_environment("MOTIFS_JOURNAL_SECONDS", 30));
        const auto start = std::chrono::steady_clock::now();
        std::mt19937 random(static_cast<unsigned>(from_environment("MOTIFS_JOURNAL_SEED", 1)));
        long done = 0;
        for (; done < kills && std::chrono::steady_clock::now() - start < budget; ++done) {
            const QTemporaryDir dir;
            const auto seed = static_cast<unsigned>(random());
            const std::int64_t after =
                50'000'000 + static_cast<std::int64_t>(random() % 1'500'000'000);
            const Round round = run_driver(dir.path().toStdString(), seed, 0, after);
            const QString wrong = judge(dir.path().toStdString(), round);
            QVERIFY2(wrong.isEmpty(),
                     qPrintable(QStringLiteral("kill %1 (seed %2, after %3 ms): %4")
                                    .arg(done)
                                    .arg(seed)
                                    .arg(after / 1000000)
                                    .arg(wrong)));
        }
        std::printf(
            "%ld kills in %.1f s\n", done,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        QVERIFY(done > 0);
    }

    void killed_at_each_call_of_its_writes() {
        const long cuts = from_environment("MOTIFS_JOURNAL_CUTS", 36);
        const auto budget = std::chrono::seconds(from_environment("MOTIFS_JOURNAL_SECONDS", 30));
        const auto start = std::chrono::steady_clock::now();
        long cut = 1;
        for (; cut <= cuts && std::chrono::steady_clock::now() - start < budget; ++cut) {
            const QTemporaryDir dir;
            const Round round =
                run_driver(dir.path().toStdString(), static_cast<unsigned>(cut), cut, 0);
            const QString wrong = judge(dir.path().toStdString(), round);
            QVERIFY2(wrong.isEmpty(),
                     qPrintable(QStringLiteral("cut at call %1: %2").arg(cut).arg(wrong)));
        }
        std::printf(
            "%ld calls cut in %.1f s\n", cut - 1,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
};

} // namespace motifs

QTEST_GUILESS_MAIN(motifs::JournalKillTests)
#include "journal_kill_tests.moc"
