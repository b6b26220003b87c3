#include "windows/scene_chooser.h"

#include <utility>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QWidget>

#include "windows/activation_watch.h"
#include "windows/directory_list.h"
#include "windows/drives.h"
#include "windows/message_box.h"
#include "windows/scene_file_list.h"

namespace motifs {

namespace {

const QString Not_Ready_Message = QStringLiteral(" Le lecteur n'est pas prêt ! ");

} // namespace

SceneChooser::SceneChooser(QWidget* dialog, Drives& drives, const QString& directory,
                           DirectoryReader::Read read)
    : QObject(dialog), m_dialog(dialog), m_drives(drives),
      m_reader(new DirectoryReader(this, std::move(read))),
      m_file_list(new SceneFileList(dialog, m_reader)) {
    // The start is the lists' own state, not a change: it is set before anything listens. The
    // file list is made and set first, so that the read of the directory, begun once the list
    // watches it, runs while the rest of the dialog is built and painted; the directory list
    // takes that same read.
    m_file_list->set_directory(DirectoryList::existing_directory(directory));
    m_reader->start_requested();
    m_roots = drives.roots();
    m_drive_list = new QComboBox(dialog);
    m_directory_list = new DirectoryList(dialog, m_reader);
    m_name_field = new QLineEdit(dialog);
    // Back among the controls in the order they were always made, which screen readers walk.
    m_file_list->stackUnder(m_name_field);
    m_drive_list->setObjectName(QStringLiteral("Drive1"));
    m_directory_list->setObjectName(QStringLiteral("Dir1"));
    m_file_list->setObjectName(QStringLiteral("File1"));
    m_name_field->setObjectName(QStringLiteral("Text1"));
    // What a screen reader calls them, since no caption stands beside them.
    m_drive_list->setAccessibleName(QStringLiteral("Drive"));
    // Qt on Linux names a drop-down list by the item it shows; the description still says it.
    m_drive_list->setAccessibleDescription(QStringLiteral("Drive"));
    m_directory_list->setAccessibleName(QStringLiteral("Directory"));
    m_file_list->setAccessibleName(QStringLiteral("Scene files"));
    m_name_field->setAccessibleName(QStringLiteral("Scene name"));

    m_directory_list->set_path(directory);
    m_drives.remember(Drives::root_of(m_directory_list->path(), m_roots), m_directory_list->path());
    create_drive_list(m_directory_list->path());

    connect(m_drive_list, &QComboBox::currentIndexChanged, this,
            &SceneChooser::handle_drive_change);
    connect(m_directory_list, &DirectoryList::path_changed, this,
            &SceneChooser::handle_directory_change);
    connect(m_name_field, &QLineEdit::textChanged, this, &SceneChooser::name_changed);
}

QString SceneChooser::directory() const {
    return m_directory_list->path();
}

void SceneChooser::set_directory(const QString& directory) {
    m_directory_list->set_path(directory);
}

void SceneChooser::set_name(const QString& name) {
    // The field reports a change only when the text differs; a setting always counts as one.
    if (m_name_field->text() == name) {
        emit name_changed();
    } else {
        m_name_field->setText(name);
    }
}

QString SceneChooser::name() const {
    return m_name_field->text();
}

void SceneChooser::create_drive_list(const QString& directory) {
    for (const QString& root : m_roots) {
        m_drive_list->addItem(QDir::toNativeSeparators(root), root);
    }
    m_drive_list->setCurrentIndex(m_drive_list->findData(Drives::root_of(directory, m_roots)));
}

void SceneChooser::handle_drive_change() {
    if (m_activation != nullptr && !m_dialog->isActiveWindow()) {
        m_activation->activate_now();
    }
    if (show_drive_directory() || m_recovering) {
        return;
    }
    // The drive cannot be read: back to the drive of the directory shown, whose own change
    // handling runs nested and shows its current directory; then the message, and the failed
    // step once more, now on that drive. Should that drive fail too, the message shows once.
    m_recovering = true;
    select_drive(Drives::root_of(m_directory_list->path(), m_roots));
    show_message(m_dialog, Not_Ready_Message);
    static_cast<void>(show_drive_directory());
    m_recovering = false;
}

bool SceneChooser::show_drive_directory() {
    const QString root = m_drive_list->currentData().toString();
    if (!m_drives.is_ready(root)) {
        return false;
    }
    m_directory_list->set_path(m_drives.current_directory(root));
    return true;
}

void SceneChooser::handle_directory_change(const QString& directory) {
    m_drives.remember(Drives::root_of(directory, m_roots), directory);
    m_file_list->set_directory(directory);
}

void SceneChooser::select_drive(const QString& root) {
    const int index = m_drive_list->findData(root);
    if (index >= 0) {
        m_drive_list->setCurrentIndex(index);
    }
}

} // namespace motifs
