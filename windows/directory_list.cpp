#include "windows/directory_list.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QStyle>

#include "windows/directory_reader.h"

namespace motifs {

namespace {

constexpr int Path_Role = Qt::UserRole;

// The directory and every directory above it, the root first.
QStringList list_chain(const QString& path) {
    QStringList chain;
    QDir directory(path);
    while (!directory.isRoot()) {
        chain.prepend(directory.absolutePath());
        if (!directory.cdUp()) {
            break;
        }
    }
    chain.prepend(directory.absolutePath());
    return chain;
}

QString name_directory(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? QDir::toNativeSeparators(path) : name;
}

} // namespace

DirectoryList::DirectoryList(QWidget* parent, DirectoryReader* reader)
    : QTreeWidget(parent), m_reader(reader != nullptr ? reader : new DirectoryReader(this)) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setIndentation(10);
    // The chain always stays open: a double click changes the directory, it never folds.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    connect(this, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { set_path(item->data(0, Path_Role).toString()); });
    connect(m_reader, &DirectoryReader::finished, this, &DirectoryList::show_contents);
}

QString DirectoryList::existing_directory(const QString& directory) {
    QString path = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path) {
            break;
        }
        path = parent;
    }
    return path;
}

void DirectoryList::set_path(const QString& directory) {
    const QString path = existing_directory(directory);
    if (path == m_path) {
        return;
    }
    m_path = path;
    rebuild();
    emit path_changed(m_path);
}

void DirectoryList::drawBranches(QPainter* /*painter*/, const QRect& /*rect*/,
                                 const QModelIndex& /*index*/) const {
    // No fold markers: the chain cannot be folded, only indented.
}

void DirectoryList::rebuild() {
    clear();
    const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon);

    QTreeWidgetItem* shown = nullptr;
    for (const QString& path : list_chain(m_path)) {
        auto* item = shown == nullptr ? new QTreeWidgetItem(this) : new QTreeWidgetItem(shown);
        item->setText(0, name_directory(path));
        item->setIcon(0, open_icon);
        item->setData(0, Path_Role, path);
        shown = item;
    }

    expandAll();
    setCurrentItem(shown);
    scrollToItem(shown);
    m_shown = shown;
    m_listing = true;
    // The list does not follow the disk: a read of the directory already under way will do.
    m_reader->join(m_path);
}

void DirectoryList::show_contents(const DirectoryContents& contents) {
    // A read of a directory left meanwhile, or one this list did not wait for, changes nothing.
    if (!m_listing || contents.directory != m_path || m_shown == nullptr) {
        return;
    }
    m_listing = false;
    const QIcon closed_icon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QDir directory(m_path);
    for (const QString& name : contents.directories) {
        auto* item = new QTreeWidgetItem(m_shown);
        item->setText(0, name);
        item->setIcon(0, closed_icon);
        item->setData(0, Path_Role, directory.absoluteFilePath(name));
    }
}

} // namespace motifs
