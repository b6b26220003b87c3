#include "windows/scene_file_list.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>

#include "windows/directory_reader.h"
#include "windows/directory_watch.h"

namespace motifs {

SceneFileList::SceneFileList(QWidget* parent, DirectoryReader* reader)
    : QListWidget(parent), m_reader(reader != nullptr ? reader : new DirectoryReader(this)),
      m_watch(new DirectoryWatch(this)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line of text in the list's font: the view lays out thousands of files
    // from one row's size instead of asking each of them.
    setUniformItemSizes(true);
    // The selection, not the current item: the view makes an item current, unselected, when
    // it merely receives the focus, and that is no choice of the user's.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = selectedItems();
        if (!selected.isEmpty()) {
            emit file_chosen(selected.first()->text());
        }
    });
    // A scene just saved into the directory shown must be there to choose the next time.
    connect(m_watch, &DirectoryWatch::changed, this, &SceneFileList::refresh);
    connect(m_reader, &DirectoryReader::finished, this, &SceneFileList::show_contents);
}

void SceneFileList::set_directory(const QString& directory) {
    m_directory = directory;
    // Where the system cannot watch (no notifications, too many watches), the list stays as
    // it was listed.
    m_watch->watch(directory);
    m_listing = true;
    m_refreshing = false;
    m_refresh_again = false;
    const QSignalBlocker blocker(this);
    clear();
    m_reader->request(directory);
}

void SceneFileList::refresh() {
    // A folder being filled by another program changes with every file: one read at a time.
    if (m_refreshing) {
        m_refresh_again = true;
        return;
    }
    m_refreshing = true;
    m_reader->request(m_directory);
}

void SceneFileList::show_contents(const DirectoryContents& contents) {
    // A read of a directory left meanwhile, or one this list did not wait for, changes nothing.
    if (contents.directory != m_directory) {
        return;
    }
    // A change while a read is under way may have come after the read saw the directory:
    // one more read follows.
    const bool again = m_refreshing && (m_listing || m_refresh_again);
    if (m_listing) {
        m_listing = false;
        const QSignalBlocker blocker(this);
        addItems(contents.scene_files);
    } else if (m_refreshing) {
        show_again(contents.scene_files);
    } else {
        return;
    }
    m_refreshing = false;
    m_refresh_again = false;
    if (again) {
        refresh();
    }
}

void SceneFileList::show_again(const QStringList& names) {
    const QList<QListWidgetItem*> selected = selectedItems();
    const QString chosen = selected.isEmpty() ? QString() : selected.first()->text();
    const QString current = currentItem() == nullptr ? QString() : currentItem()->text();
    const int scrolled = verticalScrollBar()->value();
    const QSignalBlocker blocker(this);
    clear();
    addItems(names);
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
