#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

namespace motifs {

/// Lets a window take a picture dropped onto it from a file manager: one local file whose name
/// ends in ".gif" or ".png" in any letter case. Anything else it leaves to the window's other
/// drop handlers (a scene file to SceneDrop).
class PictureDrop final : public QObject {
    Q_OBJECT

public:
    /// `import` receives the dropped picture's path.
    PictureDrop(QWidget* window, std::function<void(const QString& path)> import);

    /// The picture the data brings, or empty when it brings none or more than one file.
    static QString picture_file_of(const QMimeData* data);

    /// The file dialog's filter for the pictures taken.
    static QString file_filter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString& path)> m_import;
};

} // namespace motifs
