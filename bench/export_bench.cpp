// motifs-export's formats beside the object file: many 100-image scene files converted to `c`
// against the same run to `ldata` (the same reads, writes and process, only the format differs),
// and one 100-image GIF at scale 8, the whole command and its drawing and encoding alone.
//
//   export_bench [--program PATH] [--scenes N] [--rounds R] [--gif-runs G] [--quick]
//
// Converts in a fresh directory under the working directory, so the files go to the disk the
// user's files live on, then again under /dev/shm; removes both at the end. Prints each figure
// with its spread: median and interquartile range.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "export/formats.h"
#include "files/scene_file.h"
#include "full_scene.h"
#include "scene/scene.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
    std::string program = MOTIFS_EXPORT_PROGRAM;
    int scenes = 10000;
    int rounds = 7;
    int gif_runs = 31;
};

// The median and the quartiles, by linear interpolation between the sorted samples.
struct Spread {
    double q1 = 0, median = 0, q3 = 0;
};

Spread spread(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const auto at = [&samples](double fraction) {
        const double position = fraction * static_cast<double>(samples.size() - 1);
        const auto below = static_cast<std::size_t>(position);
        const std::size_t above = std::min(below + 1, samples.size() - 1);
        const double weight = position - static_cast<double>(below);
        return samples[below] * (1 - weight) + samples[above] * weight;
    };
    return {at(0.25), at(0.5), at(0.75)};
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "export_bench: %s\n", message.c_str());
    std::exit(1);
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs the program with these arguments and returns its wall time in seconds; any exit status
// but 0 ends the benchmark.
double run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        fail("cannot start " + arguments[0]);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail(arguments[0] + " " + arguments[1] + " " + arguments[2] + " failed");
    }
    return seconds_since(start);
}

// Scene k: the benchmarks' full scene with its images shifted by k, so that no two files are
// alike.
motifs::Scene scene_number(int k) {
    motifs::Scene scene;
    motifs::bench::fill_every_image(scene);
    for (int image = 1; image <= motifs::Image_Max; ++image) {
        for (int column = 0; column < motifs::Grid_Columns; ++column) {
            std::int16_t& cell = scene.cell(motifs::First_Grid_Row, column, image);
            cell = static_cast<std::int16_t>(cell ^ ((k >> column) & 1));
        }
    }
    return scene;
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file.flush()) {
        fail("cannot write " + path);
    }
}

Settings read_settings(int argc, char* argv[]) {
    Settings settings;
    for (int index = 1; index < argc; ++index) {
        const std::string option = argv[index];
        const auto value = [&]() -> std::string {
            if (index + 1 >= argc) {
                fail(option + " needs a value");
            }
            return argv[++index];
        };
        if (option == "--program") {
            settings.program = value();
        } else if (option == "--scenes") {
            settings.scenes = std::stoi(value());
        } else if (option == "--rounds") {
            settings.rounds = std::stoi(value());
        } else if (option == "--gif-runs") {
            settings.gif_runs = std::stoi(value());
        } else if (option == "--quick") {
            settings.scenes = 100;
            settings.rounds = 1;
            settings.gif_runs = 3;
        } else {
            fail("unknown option " + option);
        }
    }
    if (settings.scenes < 1 || settings.rounds < 1 || settings.gif_runs < 1) {
        fail("--scenes, --rounds and --gif-runs take a count of 1 or more");
    }
    return settings;
}

// A fresh directory under `parent`, the working directory while it lasts; removed at the end.
class ScratchDirectory final {
public:
    explicit ScratchDirectory(const std::filesystem::path& parent)
        : m_previous(std::filesystem::current_path()) {
        std::string path = (parent / "export-bench-XXXXXX").string();
        if (mkdtemp(path.data()) == nullptr) {
            fail("cannot make a directory under " + parent.string());
        }
        m_path = path;
        // Short relative names on the command line, as a user would give them.
        std::filesystem::current_path(m_path);
    }
    ~ScratchDirectory() {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_path);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};

struct Conversions {
    Spread ldata_s, c_s, ratio;
};

// The scenes converted to ldata and to c, alternately, in a fresh directory under `parent`.
Conversions convert_scenes(const Settings& settings, const std::filesystem::path& parent) {
    const ScratchDirectory scratch(parent);
    std::vector<std::string> names;
    for (int k = 0; k < settings.scenes; ++k) {
        names.push_back("scene" + std::to_string(k) + ".scn");
        write_file(names.back(), motifs::format_scene_file(scene_number(k)));
    }
    const auto command = [&](const char* format) {
        std::vector<std::string> arguments = {settings.program, "-f", format};
        arguments.insert(arguments.end(), names.begin(), names.end());
        return arguments;
    };
    const std::vector<std::string> to_ldata = command("ldata");
    const std::vector<std::string> to_c = command("c");

    // A first run of each, unmeasured, so that every measured one replaces files already there.
    run(to_ldata);
    run(to_c);
    std::vector<double> ratios;
    std::vector<double> ldata_times;
    std::vector<double> c_times;
    for (int round = 0; round < settings.rounds; ++round) {
        // Alternating which goes first, so that neither always follows the other.
        double ldata = 0;
        double c = 0;
        if (round % 2 == 0) {
            ldata = run(to_ldata);
            c = run(to_c);
        } else {
            c = run(to_c);
            ldata = run(to_ldata);
        }
        ldata_times.push_back(ldata);
        c_times.push_back(c);
        ratios.push_back(c / ldata);
    }
    return {spread(ldata_times), spread(c_times), spread(ratios)};
}

void print_conversions(const char* where, int scenes, const Conversions& conversions) {
    std::printf("  %s: %d scenes to ldata %.3f s (IQR %.3f-%.3f), to c %.3f s (IQR %.3f-%.3f)\n",
                where, scenes, conversions.ldata_s.median, conversions.ldata_s.q1,
                conversions.ldata_s.q3, conversions.c_s.median, conversions.c_s.q1,
                conversions.c_s.q3);
    const Spread& ratio = conversions.ratio;
    std::printf("    c / ldata, round by round: median %.3f (IQR %.3f-%.3f), target <= 2: %s\n",
                ratio.median, ratio.q1, ratio.q3, ratio.q3 <= 2 ? "met" : "NOT met");
}

} // namespace

int main(int argc, char* argv[]) {
    Settings settings = read_settings(argc, argv);
    settings.program = std::filesystem::absolute(settings.program).string();
    const std::filesystem::path here = std::filesystem::current_path();

    // On the disk the user's files live on, whose flushes are most of a conversion's time; and
    // on a memory file system, where what is left is the program's own work.
    const Conversions on_disk = convert_scenes(settings, here);
    const bool has_memory = std::filesystem::is_directory("/dev/shm");
    const Conversions in_memory = has_memory ? convert_scenes(settings, "/dev/shm") : on_disk;

    // The GIF: one full scene, the whole command, then its drawing and encoding alone.
    const ScratchDirectory scratch(here);
    motifs::Scene full;
    motifs::bench::fill_every_image(full);
    write_file("full.scn", motifs::format_scene_file(full));
    const std::vector<std::string> to_gif = {
        settings.program, "-f", "gif", "--scale", "8", "-o", "full.gif", "full.scn"};
    run(to_gif);
    std::vector<double> gif_command_ms;
    for (int index = 0; index < settings.gif_runs; ++index) {
        gif_command_ms.push_back(run(to_gif) * 1e3);
    }
    motifs::ExportOptions gif_options;
    gif_options.format = motifs::Format::Gif;
    gif_options.scale = 8;
    std::vector<double> gif_format_ms;
    std::size_t gif_bytes = 0;
    for (int index = 0; index < settings.gif_runs; ++index) {
        std::string bytes;
        const Clock::time_point start = Clock::now();
        const motifs::FileResult result =
            motifs::format_scene(full, "full.scn", gif_options, bytes);
        gif_format_ms.push_back(seconds_since(start) * 1e3);
        if (!result.ok()) {
            fail(result.message());
        }
        gif_bytes = bytes.size();
    }

    // Where the time of a conversion goes: the formatting alone, in memory, of one full scene.
    const auto format_us = [&full](motifs::Format format) {
        motifs::ExportOptions options;
        options.format = format;
        std::vector<double> samples;
        std::string bytes;
        for (int index = 0; index < 201; ++index) {
            const Clock::time_point start = Clock::now();
            if (!motifs::format_scene(full, "full.scn", options, bytes).ok()) {
                fail("cannot format the full scene");
            }
            samples.push_back(seconds_since(start) * 1e6);
        }
        return spread(samples);
    };
    const Spread ldata_us = format_us(motifs::Format::Ldata);
    const Spread c_us = format_us(motifs::Format::C);

    const Spread command_ms = spread(gif_command_ms);
    const Spread format_ms = spread(gif_format_ms);
    std::printf("export_bench: %d scenes of 100 images, %d rounds; GIF %d runs\n", settings.scenes,
                settings.rounds, settings.gif_runs);
    print_conversions("on the working directory's disk", settings.scenes, on_disk);
    if (has_memory) {
        print_conversions("on /dev/shm", settings.scenes, in_memory);
    }
    std::printf("  formatting one scene alone: ldata %.1f us (IQR %.1f-%.1f), c %.1f us (IQR "
                "%.1f-%.1f)\n",
                ldata_us.median, ldata_us.q1, ldata_us.q3, c_us.median, c_us.q1, c_us.q3);
    std::printf("  100-image GIF at scale 8, whole command: median %.2f ms (IQR %.2f-%.2f), "
                "target < 50 ms: %s\n",
                command_ms.median, command_ms.q1, command_ms.q3,
                command_ms.q3 < 50 ? "met" : "NOT met");
    std::printf("  the same GIF drawn and encoded alone: median %.2f ms (IQR %.2f-%.2f), %zu "
                "bytes\n",
                format_ms.median, format_ms.q1, format_ms.q3, gif_bytes);
    return 0;
}
