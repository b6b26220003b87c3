#include "windows/scene_file_list.h"

#include <QDir>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStringList>

namespace motifs {

SceneFileList::SceneFileList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection, not the current item: the view makes an item current, unselected, when
    // it merely receives the focus, and that is no choice of the user's.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = selectedItems();
        if (!selected.isEmpty()) {
            emit file_chosen(selected.first()->text());
        }
    });
}

void SceneFileList::set_directory(const QString& directory) {
    m_directory = directory;
    const QSignalBlocker blocker(this);
    clear();
    // Name filters ignore letter case unless told otherwise. Hidden files are listed too,
    // since ".SCN" matches the pattern like any other name.
    const QStringList names = QDir(directory).entryList(
        {QStringLiteral("*.SCN")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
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

QString take_scene_name(const QString& file_name) {
    const qsizetype dot = file_name.indexOf(u'.', 1);
    return dot < 0 ? file_name : file_name.left(dot);
}

} // namespace motifs
