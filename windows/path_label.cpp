#include "windows/path_label.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace motifs {

namespace {

constexpr QChar Ellipsis{0x2026};

} // namespace

PathLabel::PathLabel(QWidget* parent) : QLabel(parent) {}

void PathLabel::set_path(const QString& path) {
    setText(path);
    setToolTip(path);
}

QString PathLabel::shown_text() const {
    return elide_path(text(), fontMetrics(), contentsRect().width());
}

void PathLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), shown_text(), foregroundRole());
}

QString elide_path(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width) {
        return path;
    }
    // The last name begins after the last separator of either kind, so that a path of the
    // scene's own separators elides the same wherever it came from.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
    const QString name = path.mid(cut);
    const int room = width - metrics.horizontalAdvance(name);
    if (cut > 0 && room >= metrics.horizontalAdvance(Ellipsis)) {
        const QString directories = metrics.elidedText(path.left(cut), Qt::ElideMiddle, room);
        if (!directories.isEmpty()) {
            return directories + name;
        }
    }
    return metrics.elidedText(path, Qt::ElideLeft, width);
}

} // namespace motifs
