#include <QApplication>

#include "scene/scene.h"
#include "windows/mainform.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"motifs"_s);
    QGuiApplication::setDesktopFileName(u"org.motifs.Motifs"_s);

    // The one scene of the run; the windows read and write it through this reference.
    motifs::Scene scene;
    motifs::Mainform window(scene);
    window.show();
    return QApplication::exec();
}
