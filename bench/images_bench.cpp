// The Images window with 100 images, shown offscreen beside the real main window: from a
// change of the scene to the end of the window's repaint. Beside each, its anchor: the same
// 100 thumbnails in a stock QListWidget in icon mode, in a window of the same size, where the
// changed images get new icons, drawn with a painter as any Qt program draws one. Last, the
// main window's click on a cell with the Images window open, beside the same click with it
// closed: the window must not slow the click.

#include <cstdint>
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QWindow>
#include <benchmark/benchmark.h>

#include "full_scene.h"
#include "offscreen.h"
#include "paint_counter.h"
#include "scene/scene.h"
#include "windows/colour_button.h"
#include "windows/colours.h"
#include "windows/image_strip.h"
#include "windows/images_window.h"
#include "windows/mainform.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using motifs::First_Grid_Row;
using motifs::Grid_Columns;
using motifs::Last_Grid_Row;

constexpr int Changed_Image = 50;

using motifs::bench::PaintCounter;

struct Windows {
    Windows() {
        motifs::bench::fill_every_image(scene);
        window.show();
        window.show_images();
        images = window.findChild<motifs::ImagesWindow*>();
        images->strip()->installEventFilter(&strip_paints);
    }

    motifs::Scene scene;
    motifs::Mainform window{scene};
    motifs::ImagesWindow* images = nullptr;
    PaintCounter strip_paints;
};

Windows* shown = nullptr;

// The anchor: a QListWidget of the Images window's size, one item with an icon an image.
struct StockList {
    explicit StockList(const motifs::Scene& scene, const QSize& size) : m_scene(scene) {
        list.setViewMode(QListView::IconMode);
        list.setUniformItemSizes(true);
        list.setMovement(QListView::Static);
        list.setResizeMode(QListView::Adjust);
        list.setIconSize({37, 37});
        for (int image = 1; image <= motifs::Image_Max; ++image) {
            auto* item = new QListWidgetItem(QString::number(image), &list);
            item->setIcon(icon_of(image));
        }
        list.resize(size);
        list.viewport()->installEventFilter(&paints);
        list.show();
    }

    QIcon icon_of(int image) const {
        QPixmap picture(37, 37);
        picture.fill(QColor(128, 128, 128));
        QPainter painter(&picture);
        for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
            for (int column = 0; column < Grid_Columns; ++column) {
                painter.fillRect(1 + column * 6, 1 + (row - First_Grid_Row) * 6, 5, 5,
                                 m_scene.cell(row, column, image) == 1 ? motifs::Red
                                                                       : motifs::White);
            }
        }
        return QIcon(picture);
    }

    const motifs::Scene& m_scene;
    QListWidget list;
    PaintCounter paints;
};

StockList* stock = nullptr;

void flip_cell(motifs::Scene& scene, int image) {
    std::int16_t& cell = scene.cell(3, 2, image);
    cell = cell == 1 ? 0 : 1;
}

void flip_every_image(motifs::Scene& scene) {
    for (int image = 1; image <= motifs::Image_Max; ++image) {
        flip_cell(scene, image);
    }
}

void report(benchmark::State& state, const PaintCounter& counter, std::int64_t before) {
    state.counters["paints"] = benchmark::Counter(static_cast<double>(counter.paints() - before),
                                                  benchmark::Counter::kAvgIterations);
}

// One cell of one image changes: the window finds the thumbnail that differs and repaints it
// (expected: 1 paint per iteration).
void images_one_change(benchmark::State& state) {
    QCoreApplication::processEvents();
    const std::int64_t before = shown->strip_paints.paints();
    for (auto _ : state) {
        flip_cell(shown->scene, Changed_Image);
        shown->images->refresh();
        QCoreApplication::sendPostedEvents();
    }
    report(state, shown->strip_paints, before);
}
BENCHMARK(images_one_change);

void list_one_change(benchmark::State& state) {
    QCoreApplication::processEvents();
    const std::int64_t before = stock->paints.paints();
    for (auto _ : state) {
        flip_cell(shown->scene, Changed_Image);
        stock->list.item(Changed_Image - 1)->setIcon(stock->icon_of(Changed_Image));
        QCoreApplication::sendPostedEvents();
    }
    report(state, stock->paints, before);
}
BENCHMARK(list_one_change);

// Every image changes, as after a load or the delete of image 1: every thumbnail drawn anew.
void images_all_change(benchmark::State& state) {
    QCoreApplication::processEvents();
    const std::int64_t before = shown->strip_paints.paints();
    for (auto _ : state) {
        flip_every_image(shown->scene);
        shown->images->refresh();
        QCoreApplication::sendPostedEvents();
    }
    report(state, shown->strip_paints, before);
}
BENCHMARK(images_all_change);

void list_all_change(benchmark::State& state) {
    QCoreApplication::processEvents();
    const std::int64_t before = stock->paints.paints();
    for (auto _ : state) {
        flip_every_image(shown->scene);
        for (int image = 1; image <= motifs::Image_Max; ++image) {
            stock->list.item(image - 1)->setIcon(stock->icon_of(image));
        }
        QCoreApplication::sendPostedEvents();
    }
    report(state, stock->paints, before);
}
BENCHMARK(list_all_change);

// The main window's click on a cell, as repaint_bench delivers it, with the Images window open
// (its thumbnail follows) and closed.
void click_cell(benchmark::State& state, bool images_open) {
    images_open ? shown->images->show() : shown->images->hide();
    QCoreApplication::processEvents();
    auto* led = shown->window.findChild<motifs::ColourButton*>(u"Led_3_2"_s);
    const QPoint centre = led->mapTo(&shown->window, led->rect().center());
    QWindow* handle = shown->window.windowHandle();
    const std::int64_t before = shown->strip_paints.paints();
    for (auto _ : state) {
        QTest::mouseClick(handle, Qt::LeftButton, {}, centre);
    }
    report(state, shown->strip_paints, before);
    shown->images->show();
}
void click_cell_images_open(benchmark::State& state) {
    click_cell(state, true);
}
void click_cell_images_closed(benchmark::State& state) {
    click_cell(state, false);
}
BENCHMARK(click_cell_images_open);
BENCHMARK(click_cell_images_closed);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    motifs::bench::offscreen_unless_chosen();
    QApplication application(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    const auto windows = std::make_unique<Windows>();
    if (!QTest::qWaitForWindowExposed(windows->images)) {
        std::fputs("images_bench: the Images window was never exposed\n", stderr);
        return 1;
    }
    shown = windows.get();
    const auto list = std::make_unique<StockList>(windows->scene, windows->images->size());
    if (!QTest::qWaitForWindowExposed(&list->list)) {
        std::fputs("images_bench: the stock list was never exposed\n", stderr);
        return 1;
    }
    stock = list.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
