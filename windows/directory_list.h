#pragma once

#include <QString>
#include <QTreeWidget>

namespace motifs {

/// A directory chooser: the chain of directories from the root down to the one shown, open,
/// with that one's subdirectories under it. Double-clicking a directory, or Enter on it, shows
/// that directory.
class DirectoryList final : public QTreeWidget {
    Q_OBJECT

public:
    explicit DirectoryList(QWidget* parent = nullptr);

    /// The directory shown, absolute, with '/' separators.
    QString path() const { return m_path; }

    /// Shows `directory`, or its nearest parent that exists when it is gone. When that is not
    /// the directory already shown, the list is rebuilt and path_changed is emitted before this
    /// returns; otherwise nothing happens.
    void set_path(const QString& directory);

signals:
    void path_changed(const QString& path);

protected:
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    void rebuild();

    QString m_path;
};

} // namespace motifs
