#pragma once

// What the tests of files dropped onto the main window share.

#include <memory>

#include <QApplication>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>

namespace motifs::testing {

/// Dragged data bringing these files: local paths, or URLs where they hold "://".
inline std::unique_ptr<QMimeData> files_data(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.append(path.contains(QStringLiteral("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
    }
    data->setUrls(urls);
    return data;
}

/// How a drag of data onto a window went: taken as it entered, taken when dropped.
struct DropOutcome {
    bool entered = false;
    bool dropped = false;
};

/// Drags `data` onto `window` and drops it there, as a real drag: entering makes the window the
/// target the drop goes to.
inline DropOutcome drop_onto(QWidget& window, const QMimeData& data) {
    const QPoint where(100, 100);
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return {enter.isAccepted(), drop.isAccepted()};
}

} // namespace motifs::testing
