#pragma once

#include <QString>
#include <QTreeWidget>

namespace motifs {

class DirectoryReader;
struct DirectoryContents;

/// A directory chooser: the chain of directories from the root down to the one shown, open,
/// with that one's subdirectories under it. Double-clicking a directory, or Enter on it, shows
/// that directory. The subdirectories come in once the directory has been read, away from the
/// window's thread.
class DirectoryList final : public QTreeWidget {
    Q_OBJECT

public:
    /// Reads through `reader`, shared with the file list of the same dialog so that both take
    /// one read; without one, the list has a reader of its own.
    explicit DirectoryList(QWidget* parent = nullptr, DirectoryReader* reader = nullptr);

    /// The directory shown, absolute, with '/' separators.
    QString path() const { return m_path; }

    /// The directory set_path shows for `directory`: itself, or its nearest parent that exists
    /// when it is gone; absolute, with '/' separators.
    static QString existing_directory(const QString& directory);

    /// Shows `directory`, or its nearest parent that exists when it is gone. When that is not
    /// the directory already shown, the list is rebuilt and path_changed is emitted before this
    /// returns; otherwise nothing happens.
    void set_path(const QString& directory);

    /// The subdirectories of the directory shown are still being read.
    bool is_listing() const { return m_listing; }

signals:
    void path_changed(const QString& path);

protected:
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    void rebuild();
    void show_contents(const DirectoryContents& contents);

    DirectoryReader* m_reader;
    QString m_path;
    QTreeWidgetItem* m_shown = nullptr; // the item of the directory shown, the chain's last
    bool m_listing = false;
};

} // namespace motifs
