// The editing steps beyond a click, from the key or the pointer to the end of the repaint they
// cause, in the real main window shown offscreen: an undo and a redo of a paste that turned
// all 36 cells over, a paste doing the same, and the move that starts a drag. Beside them, what
// the undo history holds after 1,000 single-cell steps, counted by the allocator.

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <benchmark/benchmark.h>

#include "files/image_text.h"
#include "offscreen.h"
#include "scene/editor.h"
#include "scene/history.h"
#include "scene/scene.h"
#include "scene/scene_view.h"
#include "windows/colour_button.h"
#include "windows/colours.h"
#include "windows/mainform.h"

// Every heap byte the program holds, as the allocator hands it out (its rounding included).
namespace {
std::atomic<std::int64_t> live_bytes{0};
} // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    live_bytes += static_cast<std::int64_t>(malloc_usable_size(block));
    return block;
}
void operator delete(void* block) noexcept {
    if (block != nullptr) {
        live_bytes -= static_cast<std::int64_t>(malloc_usable_size(block));
        std::free(block);
    }
}
void operator delete(void* block, std::size_t /*size*/) noexcept {
    operator delete(block);
}

namespace {

using namespace Qt::Literals::StringLiterals;
using Clock = std::chrono::steady_clock;

struct ShownWindow {
    ShownWindow() { window.show(); }

    motifs::Scene scene;
    motifs::Mainform window{scene};
};

ShownWindow* shown = nullptr;

QString image_text(std::int16_t value) {
    motifs::ImageCells cells{};
    for (int row = motifs::First_Grid_Row; row <= motifs::Last_Grid_Row; ++row) {
        for (int column = 0; column < motifs::Grid_Columns; ++column) {
            cells[static_cast<std::size_t>(row * motifs::Columns + column)] = value;
        }
    }
    return QString::fromStdString(motifs::format_image_text(cells));
}

// A key through the window system's entry into Qt, then the events that run the rule and
// repaint; the time of that alone.
double press_and_repaint(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWindow* handle = shown->window.windowHandle();
    const auto start = Clock::now();
    QTest::keyClick(handle, key, modifiers);
    QCoreApplication::sendPostedEvents();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool grid_all(const QColor& colour) {
    for (auto* led : shown->window.findChildren<motifs::ColourButton*>()) {
        if (led->objectName().startsWith(u"Led_"_s) && led->colour() != colour) {
            return false;
        }
    }
    return true;
}

// Undo and redo by turns of a paste that lit all 36 cells of a dark image: each turns the
// whole grid over (Ctrl+Z, then Ctrl+Y).
void undo_redo(benchmark::State& state) {
    // Dark, then lit: whatever the grid showed before, the last step is the one wanted.
    shown->window.setFocus();
    for (const std::int16_t value : {std::int16_t{0}, std::int16_t{1}}) {
        QGuiApplication::clipboard()->setText(image_text(value));
        press_and_repaint(Qt::Key_V, Qt::ControlModifier);
    }
    bool undone = false;
    for (auto _ : state) {
        state.SetIterationTime(undone ? press_and_repaint(Qt::Key_Y, Qt::ControlModifier)
                                      : press_and_repaint(Qt::Key_Z, Qt::ControlModifier));
        undone = !undone;
    }
    if (!grid_all(undone ? motifs::White : motifs::Red)) {
        state.SkipWithError("undo and redo did not turn the grid over");
    }
}
BENCHMARK(undo_redo)->UseManualTime();

// Ctrl+V of an all-lit and an all-dark image by turns, the clipboard set outside the time.
void paste(benchmark::State& state) {
    bool lit = false;
    const QString texts[] = {image_text(0), image_text(1)};
    QGuiApplication::clipboard()->setText(texts[0]);
    press_and_repaint(Qt::Key_V, Qt::ControlModifier);
    for (auto _ : state) {
        lit = !lit;
        QGuiApplication::clipboard()->setText(texts[lit ? 1 : 0]);
        state.SetIterationTime(press_and_repaint(Qt::Key_V, Qt::ControlModifier));
    }
    if (!grid_all(lit ? motifs::Red : motifs::White)) {
        state.SkipWithError("the pastes did not turn the grid over");
    }
}
BENCHMARK(paste)->UseManualTime();

// A press on one cell and the move into the next with the button held: that move starts the
// drag, toggling the first cell and painting the second alike; the release, which ends the
// step, is outside the time.
void drag_step(benchmark::State& state) {
    motifs::Mainform& window = shown->window;
    QWindow* handle = window.windowHandle();
    auto* first = window.findChild<motifs::ColourButton*>(u"Led_4_1"_s);
    auto* second = window.findChild<motifs::ColourButton*>(u"Led_4_2"_s);
    const QPoint from = first->mapTo(&window, first->rect().center());
    const QPoint to = second->mapTo(&window, second->rect().center());
    for (auto _ : state) {
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QCoreApplication::sendPostedEvents();
        const auto start = Clock::now();
        QTest::mouseMove(handle, to);
        QCoreApplication::sendPostedEvents();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
    }
    if (first->colour() != second->colour()) {
        state.SkipWithError("the drag did not paint the second cell as the first");
    }
}
BENCHMARK(drag_step)->UseManualTime();

// A view that shows nothing, for the history alone.
class NoView final : public motifs::SceneView {
public:
    void show_image(std::int16_t /*image*/) override {}
    bool cell_shown_lit(int row, int column) const override { return m_lit[row][column]; }
    void show_cell(int row, int column, bool lit) override { m_lit[row][column] = lit; }
    void set_image_field_text(const std::string& /*text*/) override {}
    std::string image_field_text() const override { return "1"; }
    void show_image_field_names_no_image(bool /*names_none*/) override {}
    void refuse_step(const std::string& /*why*/) override {}
    void set_count_label(std::int16_t /*count*/) override {}
    std::string path_label_text() const override { return {}; }
    void set_path_label_text(const std::string& /*text*/) override {}
    bool playback_shown_running() const override { return false; }
    void show_playback_running(bool /*running*/) override {}
    void set_playback_timer(bool /*enabled*/) override {}
    void set_playback_interval(std::int16_t /*milliseconds*/) override {}

private:
    bool m_lit[motifs::Rows][motifs::Columns]{};
};

// 1,000 clicks, each one step; the counter is the history's whole size: the heap it took plus
// the history object itself, whose copy of the store lives inside it.
void history_memory(benchmark::State& state) {
    std::int64_t bytes = 0;
    for (auto _ : state) {
        motifs::Scene scene;
        NoView view;
        auto editor = std::make_unique<motifs::SceneEditor>(scene, view);
        editor->start_up();
        const std::int64_t before = live_bytes;
        for (int step = 0; step < 1000; ++step) {
            editor->toggle_cell(1 + step % 6, step / 6 % 6);
        }
        bytes = live_bytes - before + static_cast<std::int64_t>(sizeof(motifs::History));
        if (editor->history().steps() != 1000) {
            state.SkipWithError("not 1,000 steps in the history");
        }
    }
    state.counters["history_kib"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(history_memory);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    motifs::bench::offscreen_unless_chosen();
    QApplication application(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    const auto window = std::make_unique<ShownWindow>();
    if (!QTest::qWaitForWindowExposed(&window->window)) {
        std::fputs("editing_bench: the main window was never exposed\n", stderr);
        return 1;
    }
    window->window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window->window)) {
        std::fputs("editing_bench: the main window never became active\n", stderr);
        return 1;
    }
    shown = window.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
