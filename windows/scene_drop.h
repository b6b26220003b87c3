#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

namespace motifs {

/// Lets a window take a scene file dropped onto it from a file manager: one local file whose
/// name ends in ".scn" in any letter case. Anything else is refused while it is dragged over.
class SceneDrop final : public QObject {
    Q_OBJECT

public:
    /// `open` receives the dropped file's path.
    SceneDrop(QWidget* window, std::function<void(const QString& path)> open);

    /// The scene file the data brings, or empty when it brings none or more than one file.
    static QString scene_file_of(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString& path)> m_open;
};

} // namespace motifs
