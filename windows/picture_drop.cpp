#include "windows/picture_drop.h"

#include <utility>

#include <QDropEvent>
#include <QEvent>
#include <QWidget>

#include "windows/dropped_file.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Picture_Extensions[] = {u".gif"_s, u".png"_s};

} // namespace

PictureDrop::PictureDrop(QWidget* window, std::function<void(const QString& path)> import)
    : QObject(window), m_import(std::move(import)) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

QString PictureDrop::picture_file_of(const QMimeData* data) {
    const QString path = dropped_local_file(data);
    for (const QString& extension : Picture_Extensions) {
        if (path.endsWith(extension, Qt::CaseInsensitive)) {
            return path;
        }
    }
    return {};
}

QString PictureDrop::file_filter() {
    QString patterns;
    for (const QString& extension : Picture_Extensions) {
        patterns += (patterns.isEmpty() ? u"*"_s : u" *"_s) + extension;
    }
    return u"Pictures (%1)"_s.arg(patterns);
}

bool PictureDrop::eventFilter(QObject* /*watched*/, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = picture_file_of(drop->mimeData());
        if (path.isEmpty()) {
            return false; // not a picture: another handler's, or nobody's
        }
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop) {
            m_import(path);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace motifs
