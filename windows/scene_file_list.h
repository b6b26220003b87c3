#pragma once

#include <QListWidget>
#include <QString>

class QFileSystemWatcher;

namespace motifs {

/// The files of one directory whose names match "*.SCN" in any letter case, sorted by name.
/// The list follows the disk: a file written, renamed or removed there shows at once.
class SceneFileList final : public QListWidget {
    Q_OBJECT

public:
    explicit SceneFileList(QWidget* parent = nullptr);

    /// The directory listed, absolute, with '/' separators.
    QString directory() const { return m_directory; }

    /// Lists the scene files of `directory`, none of them selected.
    void set_directory(const QString& directory);

    /// Lists the directory's files again, keeping the selected file selected while it is
    /// there; reports no choice.
    void refresh();

signals:
    /// The selected file changed, by a click or by the arrow keys.
    void file_chosen(const QString& file_name);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void list_files();

    QString m_directory;
    QFileSystemWatcher* m_watcher;
};

} // namespace motifs
