#pragma once

#include <QLabel>
#include <QString>

namespace motifs {

/// A label for a file path too long for its width: it keeps the whole path as its text, its
/// tooltip and what a screen reader reads, and draws it elided in the middle so that the file
/// name at its end always shows.
class PathLabel final : public QLabel {
    Q_OBJECT

public:
    explicit PathLabel(QWidget* parent = nullptr);

    /// Shows `path`, elided to the width when it does not fit, with the whole of it as tooltip.
    void set_path(const QString& path);

    /// The text as drawn: the path, or the path elided in the middle to fit the width.
    QString shown_text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// `path` elided to `width` pixels of `metrics`: whole when it fits, else its directories
/// shortened in the middle and its last name kept whole, and only when that name alone does
/// not fit, the name cut at its start.
QString elide_path(const QString& path, const QFontMetrics& metrics, int width);

} // namespace motifs
