// motifs-screenshot FILE.png: draws a small scene in the main window, rendered offscreen, and
// saves the window (menu bar and client area) as FILE.png.
// motifs-screenshot --strip FILE.png: a twelve-image scene of a heart walking to the right, the
// onion skin on, and the Images window beside the main window, both saved in one picture.
// --dark before either draws them with a dark palette, as a dark desktop theme shows them.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "scene/scene.h"
#include "windows/images_window.h"
#include "windows/mainform.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A heart, image 1 of a three-image scene.
constexpr const char* Heart[] = {".#..#.", "######", "######", ".####.", "..##..", "......"};

// The heart of the first sample, moved `shift` columns to the right, wrapping round.
void draw_heart(motifs::Scene& scene, int image, int shift) {
    for (int row = motifs::First_Grid_Row; row <= motifs::Last_Grid_Row; ++row) {
        for (int column = 0; column < motifs::Grid_Columns; ++column) {
            const int from = (column - shift + motifs::Grid_Columns) % motifs::Grid_Columns;
            scene.cell(row, column, image) = Heart[row - motifs::First_Grid_Row][from] == '#';
        }
    }
}

void draw_sample(motifs::Scene& scene, motifs::Mainform& window) {
    draw_heart(scene, 1, 0);
    scene.Nombre_Images = 3;
    window.set_count_label(scene.Nombre_Images);
    window.show_image(1);
    // A path that reads the same on every machine, rather than the user's home.
    window.set_path_label(u"/home/user/Sans_Nom.SCN"_s);
}

// The heart walks one column an image, and every fourth image it beats smaller.
void draw_walk(motifs::Scene& scene, motifs::Mainform& window) {
    constexpr int Images = 12;
    for (int image = 1; image <= Images; ++image) {
        draw_heart(scene, image, (image - 1) % motifs::Grid_Columns);
        if (image % 4 == 0) {
            for (int column = 0; column < motifs::Grid_Columns; ++column) {
                scene.cell(motifs::First_Grid_Row + 1, column, image) = 0;
            }
        }
    }
    scene.Nombre_Images = Images;
    window.set_count_label(scene.Nombre_Images);
    window.set_path_label(u"/home/user/walk.scn"_s);
    window.findChild<QAction*>(u"key_onion_skin"_s)->trigger();
    window.show_images();
    // Image 3, as typing its number shows it: image 2 under it in the onion's tint.
    window.findChild<motifs::ImagesWindow*>()->strip()->activate(3);
}

// The two windows side by side on a plain ground, their tops level.
QPixmap side_by_side(QWidget& left, QWidget& right) {
    constexpr int Gap = 12;
    const QPixmap first = left.grab();
    const QPixmap second = right.grab();
    QPixmap both(first.width() + Gap + second.width(), std::max(first.height(), second.height()));
    both.fill(QColor(64, 64, 64));
    QPainter painter(&both);
    painter.drawPixmap(0, 0, first);
    painter.drawPixmap(first.width() + Gap, 0, second);
    return both;
}

// Fusion's colours turned dark, as desktops' dark themes give them.
QPalette dark_palette() {
    QPalette palette;
    const QColor window(45, 45, 48);
    const QColor base(30, 30, 30);
    const QColor text(220, 220, 220);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Light, QColor(80, 80, 84));
    palette.setColor(QPalette::Midlight, QColor(64, 64, 68));
    palette.setColor(QPalette::Mid, QColor(40, 40, 42));
    palette.setColor(QPalette::Dark, QColor(24, 24, 26));
    palette.setColor(QPalette::Shadow, Qt::black);
    return palette;
}

} // namespace

int main(int argc, char* argv[]) {
    int first = 1;
    const bool dark = argc > first && std::strcmp(argv[first], "--dark") == 0;
    first += dark ? 1 : 0;
    const bool strip = argc > first && std::strcmp(argv[first], "--strip") == 0;
    first += strip ? 1 : 0;
    if (argc != first + 1) {
        std::fprintf(stderr, "usage: motifs-screenshot [--dark] [--strip] FILE.png\n");
        return 2;
    }
    const char* file = argv[first];
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (dark) {
        QApplication::setStyle(u"Fusion"_s);
        QApplication::setPalette(dark_palette());
    }

    motifs::Scene scene;
    motifs::Mainform window(scene, [] {});
    QPixmap picture;
    if (strip) {
        window.show();
        draw_walk(scene, window);
        auto* images = window.findChild<motifs::ImagesWindow*>();
        images->resize(images->width(), images->strip()->heightForWidth(images->width()));
        QApplication::processEvents();
        picture = side_by_side(window, *images);
    } else {
        draw_sample(scene, window);
        window.show();
        QApplication::processEvents();
        picture = window.grab();
    }

    if (!picture.save(QString::fromLocal8Bit(file), "PNG")) {
        std::fprintf(stderr, "motifs-screenshot: cannot write %s\n", file);
        return 1;
    }
    return 0;
}
