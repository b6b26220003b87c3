/*
 * Filters the window's drag and drop events so that just a single local scene file is accepted.
 * The same test, scene_file_of, judges the data while it is dragged and again when it is dropped,
 * so the cursor's answer and the drop agree.
 */
#include "windows/scene_drop.h"

#include <utility>

#include <QDropEvent>
#include <QEvent>
#include <QList>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "scene/paths.h"
#include "windows/dropped_file.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

SceneDrop::SceneDrop(QWidget* window, std::function<void(const QString& path)> open)
    : QObject(window), m_open(std::move(open)) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

QString SceneDrop::scene_file_of(const QMimeData* data) {
    const QString path = dropped_local_file(data);
    return path.endsWith(QLatin1StringView(Scene_Extension), Qt::CaseInsensitive) ? path
                                                                                  : QString();
}

bool SceneDrop::eventFilter(QObject* /*watched*/, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Qt's drag enter and drag move events both derive from QDropEvent, so one cast serves the
        // two.
        auto* drag = static_cast<QDropEvent*>(event);
        if (scene_file_of(drag->mimeData()).isEmpty()) {
            drag->ignore();
        } else {
            drag->acceptProposedAction();
        }
        // True ends the handling here, for refused data as well: the window's own drag handlers do
        // not see the event.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = scene_file_of(drop->mimeData());
        if (path.isEmpty()) {
            drop->ignore();
            return true;
        }
        // The drop is answered before `m_open` runs, which happens inside this event.
        drop->acceptProposedAction();
        m_open(path);
        return true;
    }
    default:
        return false;
    }
}

} // namespace motifs
