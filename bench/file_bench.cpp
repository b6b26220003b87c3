// The scene file and the object file of a full 100-image scene: loading, saving and generating,
// each beside the limit of its work: parsing the same bytes with std::from_chars alone, and
// for the writers the same promise kept by Qt, QSaveFile::commit() of the same bytes followed
// by a flush of the directory, timed whole, flushes included.

#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <QSaveFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "files/object_file.h"
#include "files/scene_file.h"
#include "full_scene.h"
#include "scene/scene.h"

namespace {

using Clock = std::chrono::steady_clock;

// Time spent inside fsync() and rename() since the last reset. The writers flush with fsync()
// and replace with rename(); this program's own definitions below take those calls and time
// them, so a save's flush is told apart from the rest of its work in the same run without
// being left out, which would only move the file system's writeback into the rename.
struct SystemCallTime {
    Clock::duration time{};
    int calls = 0;

    template <typename Call> int measure(Call call) {
        const Clock::time_point start = Clock::now();
        const auto result = static_cast<int>(call());
        time += Clock::now() - start;
        ++calls;
        return result;
    }
};
SystemCallTime flushes;
SystemCallTime renames;

} // namespace

extern "C" int fsync(int fd) {
    return flushes.measure([fd] { return ::syscall(SYS_fsync, fd); });
}

extern "C" int rename(const char* from, const char* to) noexcept {
    return renames.measure(
        [from, to] { return ::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to); });
}

namespace {

using motifs::Scene;

// Where the benchmarks' files go: a fresh directory in the working directory, so on the disk
// the user's files live on rather than on a memory file system.
std::string bench_directory;

Scene full_scene() {
    Scene scene;
    motifs::bench::fill_every_image(scene);
    scene.Chemin = bench_directory;
    scene.Nom_Scene = "bench";
    return scene;
}

double seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

void fail(benchmark::State& state, const motifs::FileResult& result) {
    state.SkipWithError(result.message().c_str());
}

// The parse limit: every value of the file read with std::from_chars into an array, the
// blanks and line ends between them skipped, and nothing checked.
void parse_limit(benchmark::State& state) {
    const std::string bytes = motifs::format_scene_file(full_scene());
    std::array<std::int16_t, 1 + motifs::Slots * motifs::Rows * motifs::Columns> values{};
    for (auto _ : state) {
        const char* next = bytes.data();
        const char* const end = next + bytes.size();
        std::size_t count = 0;
        while (count < values.size()) {
            while (next != end && (*next == ' ' || *next == '\r' || *next == '\n')) {
                ++next;
            }
            const auto [after, error] = std::from_chars(next, end, values[count]);
            if (error != std::errc()) {
                break;
            }
            next = after;
            ++count;
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
        if (count != values.size()) {
            state.SkipWithError("the limit parser lost its way");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(parse_limit);

// The reader on the same bytes held in memory: its parse alone.
void parse_scene(benchmark::State& state) {
    const std::string bytes = motifs::format_scene_file(full_scene());
    Scene scene;
    for (auto _ : state) {
        if (const motifs::FileResult result = motifs::parse_scene_file(bytes, scene);
            !result.ok()) {
            fail(state, result);
            break;
        }
        benchmark::DoNotOptimize(scene.Motifs.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(parse_scene);

// Load: Charger_Scene from the file (in the page cache after the first run), as the program
// reads it.
void load_scene(benchmark::State& state) {
    const Scene saved = full_scene();
    if (const motifs::FileResult result = motifs::Sauver_Scene(saved); !result.ok()) {
        fail(state, result);
        return;
    }
    Scene scene;
    scene.Chemin = saved.Chemin;
    scene.Nom_Scene = saved.Nom_Scene;
    for (auto _ : state) {
        if (const motifs::FileResult result = motifs::Charger_Scene(scene); !result.ok()) {
            fail(state, result);
            break;
        }
        benchmark::DoNotOptimize(scene.Motifs.data());
    }
    if (scene.Motifs != saved.Motifs) {
        state.SkipWithError("the loaded scene differs from the saved one");
    }
}
BENCHMARK(load_scene);

void format_scene(benchmark::State& state) {
    const Scene scene = full_scene();
    for (auto _ : state) {
        std::string bytes = motifs::format_scene_file(scene);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(format_scene);

void format_object(benchmark::State& state) {
    const Scene scene = full_scene();
    std::string bytes;
    for (auto _ : state) {
        if (const motifs::FileResult result = motifs::format_object_file(scene, bytes);
            !result.ok()) {
            fail(state, result);
            break;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(format_object);

// A writer's whole path, real flushes included, timed whole; the time spent inside fsync() is
// reported beside it as `flush`, with the rename's time as `rename` (seconds per iteration).
template <typename Write> void write_path(benchmark::State& state, Write write) {
    const Scene scene = full_scene();
    Clock::duration flushed{};
    Clock::duration renamed{};
    for (auto _ : state) {
        flushes = {};
        renames = {};
        const Clock::time_point start = Clock::now();
        const motifs::FileResult result = write(scene);
        const Clock::duration total = Clock::now() - start;
        if (!result.ok()) {
            fail(state, result);
            break;
        }
        state.SetIterationTime(seconds(total));
        flushed += flushes.time;
        renamed += renames.time;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["flush"] = iterations == 0 ? 0 : seconds(flushed) / iterations;
    state.counters["rename"] = iterations == 0 ? 0 : seconds(renamed) / iterations;
    state.counters["fsyncs"] = flushes.calls;
}

// The system calls of a safe replace alone, the bytes formatted beforehand: a temporary file
// made, written, flushed and renamed over the old one, then the directory flushed. What a
// writer costs above this is its own work.
motifs::FileResult replace_alone(const std::string& path, const std::string& bytes) {
    std::string temporary = bench_directory + "/.replace-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    const bool written =
        fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        return motifs::FileResult::failure(motifs::FileAction::Write, path,
                                           "the bare replace failed");
    }
    const int directory = ::open(bench_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fsync(directory);
    ::close(directory);
    return motifs::FileResult::success();
}

void replace_limit_scene(benchmark::State& state) {
    const std::string bytes = motifs::format_scene_file(full_scene());
    const std::string path = bench_directory + "/replace.scn";
    write_path(state, [&](const Scene&) { return replace_alone(path, bytes); });
}
BENCHMARK(replace_limit_scene)->UseManualTime();

void replace_limit_object(benchmark::State& state) {
    std::string bytes;
    if (const motifs::FileResult result = motifs::format_object_file(full_scene(), bytes);
        !result.ok()) {
        fail(state, result);
        return;
    }
    const std::string path = bench_directory + "/replace.txt";
    write_path(state, [&](const Scene&) { return replace_alone(path, bytes); });
}
BENCHMARK(replace_limit_object)->UseManualTime();

// The anchor of a save: the same bytes through QSaveFile, whose commit() flushes the file and
// renames it over the old one, then the directory flushed, since the rename is not on the disk
// before that. QSaveFile flushes with fdatasync(), which `flush` does not see.
motifs::FileResult save_with_qt(const QString& path, const std::string& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        return motifs::FileResult::failure(motifs::FileAction::Write, path.toStdString(),
                                           file.errorString().toStdString());
    }
    const int directory = ::open(bench_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = directory >= 0 && fsync(directory) == 0;
    if (directory >= 0) {
        ::close(directory);
    }
    return flushed ? motifs::FileResult::success()
                   : motifs::FileResult::failure(motifs::FileAction::Write, bench_directory,
                                                 "the directory flush failed");
}

void qsavefile_scene(benchmark::State& state) {
    const std::string bytes = motifs::format_scene_file(full_scene());
    const QString path = QString::fromStdString(bench_directory + "/qsavefile.scn");
    write_path(state, [&](const Scene&) { return save_with_qt(path, bytes); });
}
BENCHMARK(qsavefile_scene)->UseManualTime();

void qsavefile_object(benchmark::State& state) {
    std::string bytes;
    if (const motifs::FileResult result = motifs::format_object_file(full_scene(), bytes);
        !result.ok()) {
        fail(state, result);
        return;
    }
    const QString path = QString::fromStdString(bench_directory + "/qsavefile.txt");
    write_path(state, [&](const Scene&) { return save_with_qt(path, bytes); });
}
BENCHMARK(qsavefile_object)->UseManualTime();

void save_scene(benchmark::State& state) {
    write_path(state, [](const Scene& scene) { return motifs::Sauver_Scene(scene); });
}
BENCHMARK(save_scene)->UseManualTime();

void generate_object(benchmark::State& state) {
    write_path(state, [](const Scene& scene) { return motifs::Generer_Fichier_Objet(scene); });
}
BENCHMARK(generate_object)->UseManualTime();

// A writer and its QSaveFile anchor in turns within one loop, their order swapped at every
// iteration, so that both see the disk's same moments: the flushes of a shared disk vary far
// more from one second to the next than the two differ. Reported as `motifs` and `anchor`,
// the mean seconds of each per call, whole calls.
template <typename Write>
void paired(benchmark::State& state, Write write, const QString& anchor_path,
            const std::string& anchor_bytes) {
    const Scene scene = full_scene();
    Clock::duration own{};
    Clock::duration anchor{};
    bool own_first = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool own_turn = (turn == 0) == own_first;
            const Clock::time_point start = Clock::now();
            const motifs::FileResult result =
                own_turn ? write(scene) : save_with_qt(anchor_path, anchor_bytes);
            (own_turn ? own : anchor) += Clock::now() - start;
            if (!result.ok()) {
                fail(state, result);
                return;
            }
        }
        own_first = !own_first;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["motifs"] = iterations == 0 ? 0 : seconds(own) / iterations;
    state.counters["anchor"] = iterations == 0 ? 0 : seconds(anchor) / iterations;
}

void paired_save_scene(benchmark::State& state) {
    paired(
        state, [](const Scene& scene) { return motifs::Sauver_Scene(scene); },
        QString::fromStdString(bench_directory + "/paired.scn"),
        motifs::format_scene_file(full_scene()));
}
BENCHMARK(paired_save_scene);

void paired_generate_object(benchmark::State& state) {
    std::string bytes;
    if (const motifs::FileResult result = motifs::format_object_file(full_scene(), bytes);
        !result.ok()) {
        fail(state, result);
        return;
    }
    paired(
        state, [](const Scene& scene) { return motifs::Generer_Fichier_Objet(scene); },
        QString::fromStdString(bench_directory + "/paired.txt"), bytes);
}
BENCHMARK(paired_generate_object);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    std::string directory = (std::filesystem::current_path() / "file-bench-XXXXXX").string();
    if (::mkdtemp(directory.data()) == nullptr) {
        std::perror("file_bench: cannot make its directory");
        return 1;
    }
    bench_directory = directory;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    return 0;
}
