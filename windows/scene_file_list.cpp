#include "windows/scene_file_list.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>

namespace motifs {

SceneFileList::SceneFileList(QWidget* parent)
    : QListWidget(parent), m_watcher(new QFileSystemWatcher(this)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection, not the current item: the view makes an item current, unselected, when
    // it merely receives the focus, and that is no choice of the user's.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = selectedItems();
        if (!selected.isEmpty()) {
            emit file_chosen(selected.first()->text());
        }
    });
    // A scene just saved into the directory shown must be there to choose the next time.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &SceneFileList::refresh);
}

void SceneFileList::set_directory(const QString& directory) {
    if (!m_watcher->directories().isEmpty()) {
        m_watcher->removePaths(m_watcher->directories());
    }
    m_directory = directory;
    // Where the system cannot watch (no notifications, too many watches), the list stays as
    // it was listed.
    static_cast<void>(m_watcher->addPath(directory));
    const QSignalBlocker blocker(this);
    clear();
    list_files();
}

void SceneFileList::refresh() {
    const QList<QListWidgetItem*> selected = selectedItems();
    const QString chosen = selected.isEmpty() ? QString() : selected.first()->text();
    const QString current = currentItem() == nullptr ? QString() : currentItem()->text();
    const int scrolled = verticalScrollBar()->value();
    const QSignalBlocker blocker(this);
    clear();
    list_files();
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* entry = item(row);
        if (entry->text() == current) {
            setCurrentItem(entry, QItemSelectionModel::NoUpdate);
        }
        if (entry->text() == chosen) {
            entry->setSelected(true);
        }
    }
    verticalScrollBar()->setValue(scrolled);
}

void SceneFileList::list_files() {
    // Name filters ignore letter case unless told otherwise. Hidden files are listed too,
    // since ".SCN" matches the pattern like any other name.
    const QStringList names = QDir(m_directory)
                                  .entryList({QStringLiteral("*.SCN")}, QDir::Files | QDir::Hidden,
                                             QDir::Name | QDir::IgnoreCase);
    addItems(names);
}

void SceneFileList::keyPressEvent(QKeyEvent* event) {
    // Taking the focus makes the first file current without choosing it; the first arrow
    // key chooses that file rather than passing over it.
    const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    if (arrow && selectedItems().isEmpty() && currentItem() != nullptr) {
        currentItem()->setSelected(true);
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace motifs
