// What a person waits for after a change: the real main window, shown on the offscreen
// platform, from a change to the end of the repaint it causes. Afficher_Image turning all 36
// cells over, and a click on one cell delivered as the window system delivers it; beside the
// click, its anchor: the same click on a stock QPushButton of a cell's size that turns over its
// own look (checked, unchecked) by repainting itself, as a cell does, in a window of its own.

#include <cstdint>
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <benchmark/benchmark.h>

#include "offscreen.h"
#include "paint_counter.h"
#include "scene/scene.h"
#include "windows/colour_button.h"
#include "windows/mainform.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using motifs::First_Grid_Row;
using motifs::Grid_Columns;
using motifs::Last_Grid_Row;

using motifs::bench::PaintCounter;

constexpr std::int16_t All_Lit = 1;
constexpr std::int16_t All_Dark = 2;

struct ShownWindow {
    ShownWindow() {
        scene.Nombre_Images = 2;
        draw_images();
        for (auto* led : window.findChildren<motifs::ColourButton*>()) {
            if (led->objectName().startsWith(u"Led_"_s)) {
                led->installEventFilter(&led_paints);
            }
        }
        window.show();
    }

    /// Image 1 all lit, image 2 all dark; a click edits the current image, so this comes again
    /// before every run that shows them.
    void draw_images() {
        for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
            for (int column = 0; column < Grid_Columns; ++column) {
                scene.cell(row, column, All_Lit) = 1;
                scene.cell(row, column, All_Dark) = 0;
            }
        }
    }

    motifs::Scene scene;
    motifs::Mainform window{scene};
    PaintCounter led_paints;
};

ShownWindow* shown = nullptr;

// The click anchor: a stock button, a cell's size, that turns over its own look at each click
// the way a cell does, by a repaint of itself alone: a checkable QPushButton, drawn checked and
// unchecked by the style. (Changing its palette instead, as this anchor once did, sends a
// palette change through the widget before the repaint: more work than a cell's click.)
struct StockButton {
    StockButton() {
        window.setFixedSize(100, 100);
        button.setGeometry(37, 37, 25, 25);
        button.setCheckable(true);
        button.installEventFilter(&paints);
        window.show();
    }

    QWidget window;
    QPushButton button{&window};
    PaintCounter paints;
};

StockButton* stock = nullptr;

void report_paints(benchmark::State& state, std::int64_t before) {
    state.counters["led_paints"] =
        benchmark::Counter(static_cast<double>(shown->led_paints.paints() - before),
                           benchmark::Counter::kAvgIterations);
}

// Afficher_Image from an all-dark grid to an all-lit one and back: 36 colour changes, then the
// posted update request that paints them (expected: 36 LED paints per iteration).
void show_image_full_change(benchmark::State& state) {
    motifs::Mainform& window = shown->window;
    shown->draw_images();
    window.show_image(All_Dark);
    QCoreApplication::sendPostedEvents();
    const std::int64_t before = shown->led_paints.paints();
    bool lit = false;
    for (auto _ : state) {
        lit = !lit;
        window.show_image(lit ? All_Lit : All_Dark);
        QCoreApplication::sendPostedEvents();
    }
    report_paints(state, before);
}
BENCHMARK(show_image_full_change);

// One click on a cell, press and release through the window system's entry into Qt, at the
// cell's centre, then the event processing that runs the rule and repaints (expected: 1 LED
// paint per iteration, each click turning the cell over).
void click_cell(benchmark::State& state) {
    motifs::Mainform& window = shown->window;
    auto* led = window.findChild<motifs::ColourButton*>(u"Led_3_2"_s);
    QWindow* handle = window.windowHandle();
    if (led == nullptr || handle == nullptr) {
        state.SkipWithError("no LED button Led_3_2 in a shown window");
        return;
    }
    const QPoint centre = led->mapTo(&window, led->rect().center());
    QCoreApplication::processEvents();
    const std::int64_t before = shown->led_paints.paints();
    const QColor first = led->colour();
    for (auto _ : state) {
        QTest::mouseClick(handle, Qt::LeftButton, {}, centre);
    }
    report_paints(state, before);
    const bool changed = led->colour() != first;
    if (changed != (state.iterations() % 2 == 1)) {
        state.SkipWithError("the clicks did not each turn the cell over");
    }
}
BENCHMARK(click_cell);

// The same click on the stock button (expected: 3 paints per iteration, as for a cell).
void click_stock_button(benchmark::State& state) {
    QWindow* handle = stock->window.windowHandle();
    if (handle == nullptr) {
        state.SkipWithError("the stock button's window is not shown");
        return;
    }
    const QPoint centre = stock->button.geometry().center();
    QCoreApplication::processEvents();
    const std::int64_t before = stock->paints.paints();
    const bool first = stock->button.isChecked();
    for (auto _ : state) {
        QTest::mouseClick(handle, Qt::LeftButton, {}, centre);
    }
    if ((stock->button.isChecked() != first) != (state.iterations() % 2 == 1)) {
        state.SkipWithError("the clicks did not each turn the stock button over");
    }
    state.counters["paints"] = benchmark::Counter(
        static_cast<double>(stock->paints.paints() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(click_stock_button);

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
        std::fputs("repaint_bench: the main window was never exposed\n", stderr);
        return 1;
    }
    shown = window.get();
    const auto button = std::make_unique<StockButton>();
    if (!QTest::qWaitForWindowExposed(&button->window)) {
        std::fputs("repaint_bench: the stock button's window was never exposed\n", stderr);
        return 1;
    }
    stock = button.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
