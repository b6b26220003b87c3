#include "windows/application.h"

#include <QApplication>
#include <QString>

// The icon's resource is compiled into this library: a static library keeps its object file in a
// program only when something calls into it, as this does. Outside any namespace, as the macro
// asks.
static void init_icons() {
    Q_INIT_RESOURCE(icons);
}

namespace motifs {

using namespace Qt::Literals::StringLiterals;

void configure_application() {
    QApplication::setApplicationName(u"motifs"_s);
    QApplication::setApplicationVersion(QStringLiteral(MOTIFS_VERSION));
    QGuiApplication::setDesktopFileName(u"org.motifs.motifs"_s);
    QApplication::setWindowIcon(program_icon());
    // The windows are laid out by fixed places, with "->" stepping forward: mirrored, they
    // would read backwards.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

QIcon program_icon() {
    init_icons();
    return QIcon(u":/icons/org.motifs.motifs.svg"_s);
}

} // namespace motifs
