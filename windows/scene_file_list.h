#pragma once

#include <QListWidget>
#include <QString>

namespace motifs {

class DirectoryReader;
class DirectoryWatch;
struct DirectoryContents;

/// The files of one directory whose names match "*.SCN" in any letter case, sorted by name.
/// The directory is read away from the window's thread; its files come in once it is read.
/// The list follows the disk: a file written, renamed or removed there shows at once.
class SceneFileList final : public QListWidget {
    Q_OBJECT

public:
    /// Reads through `reader`, shared with the directory list of the same dialog so that both
    /// take one read; without one, the list has a reader of its own.
    explicit SceneFileList(QWidget* parent = nullptr, DirectoryReader* reader = nullptr);

    /// The directory listed, absolute, with '/' separators.
    QString directory() const { return m_directory; }

    /// Lists the scene files of `directory`, none of them selected: the list is emptied at
    /// once and filled when the directory has been read.
    void set_directory(const QString& directory);

    /// Lists the directory's files again once it has been read anew, keeping the selected
    /// file selected while it is there; reports no choice. Calls while that read is under way
    /// make one more read after it, not one each.
    void refresh();

    /// The directory set last is still being read.
    bool is_listing() const { return m_listing; }

signals:
    /// The selected file changed, by a click or by the arrow keys.
    void file_chosen(const QString& file_name);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show_contents(const DirectoryContents& contents);
    void show_again(const QStringList& names);

    DirectoryReader* m_reader;
    DirectoryWatch* m_watch;
    QString m_directory;
    bool m_listing = false;       // the read asked for by set_directory has not come
    bool m_refreshing = false;    // a read asked for by refresh has not come
    bool m_refresh_again = false; // the disk changed again while that read was under way
};

} // namespace motifs
