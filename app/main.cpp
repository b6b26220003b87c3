#include <QApplication>

#include "scene/scene.h"
#include "windows/application.h"
#include "windows/mainform.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    motifs::configure_application();

    // The one scene of the run; the windows read and write it through this reference.
    motifs::Scene scene;
    motifs::Mainform window(scene);
    window.show();
    return QApplication::exec();
}
