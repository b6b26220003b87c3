// motifs-screenshot FILE.png: draws a small scene in the main window, rendered offscreen, and
// saves the window (menu bar and client area) as FILE.png.

#include <cstdio>

#include <QApplication>
#include <QPixmap>

#include "scene/scene.h"
#include "windows/mainform.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A heart, image 1 of a three-image scene.
constexpr const char* Heart[] = {".#..#.", "######", "######", ".####.", "..##..", "......"};

void draw_sample(motifs::Scene& scene, motifs::Mainform& window) {
    for (int row = motifs::First_Grid_Row; row <= motifs::Last_Grid_Row; ++row) {
        for (int column = 0; column < motifs::Grid_Columns; ++column) {
            scene.cell(row, column, 1) = Heart[row - motifs::First_Grid_Row][column] == '#';
        }
    }
    scene.Nombre_Images = 3;
    window.set_count_label(scene.Nombre_Images);
    window.show_image(1);
    // A path that reads the same on every machine, rather than the user's home.
    window.set_path_label(u"/home/user/Sans_Nom.SCN"_s);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: motifs-screenshot FILE.png\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    motifs::Scene scene;
    motifs::Mainform window(scene, [] {});
    draw_sample(scene, window);
    window.show();
    QApplication::processEvents();

    if (!window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "motifs-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
