#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "windows/directory_reader.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace motifs {

class ActivationWatch;
class DirectoryList;
class Drives;
class SceneFileList;

/// What the Load and Save dialogs share: the drive list `Drive1`, the directory list `Dir1`,
/// the file list `File1` and the name field `Text1`, created as children of the dialog, which
/// places them. The directory list steers the file list; a change of drive shows that drive's
/// current directory, and a drive that cannot be read is answered with a message and the lists
/// brought back to the drive of the directory shown.
class SceneChooser final : public QObject {
    Q_OBJECT

public:
    /// The lists start on `directory` and its drive; nothing is reported for this start. Both
    /// lists take each directory from one `read` of it.
    SceneChooser(QWidget* dialog, Drives& drives, const QString& directory,
                 DirectoryReader::Read read = read_directory_names);

    QComboBox* drive_list() const { return m_drive_list; }
    DirectoryList* directory_list() const { return m_directory_list; }
    SceneFileList* file_list() const { return m_file_list; }
    QLineEdit* name_field() const { return m_name_field; }

    /// Makes every change of drive first make the dialog the active window.
    void activate_dialog_on_drive_change(ActivationWatch* watch) { m_activation = watch; }

    /// The directory the directory list shows, absolute, with '/' separators.
    QString directory() const;

    /// Sets the directory list; a directory other than the one shown lists its files at once.
    void set_directory(const QString& directory);

    /// Sets the name field's text and runs its change handling, even when the text is the same.
    void set_name(const QString& name);

    QString name() const;

signals:
    /// The name field's text changed, or was set by set_name.
    void name_changed();

private:
    void create_drive_list(const QString& directory);
    void handle_drive_change();
    bool show_drive_directory();
    void handle_directory_change(const QString& directory);
    void select_drive(const QString& root);

    QWidget* m_dialog;
    Drives& m_drives;
    DirectoryReader* m_reader;
    SceneFileList* m_file_list;
    QStringList m_roots; // the drives the list offers, as they were when it was made
    QComboBox* m_drive_list;
    DirectoryList* m_directory_list;
    QLineEdit* m_name_field;
    ActivationWatch* m_activation = nullptr; // the dialog's, when a drive change activates it
    bool m_recovering = false;               // the drive-failure handling is under way
};

} // namespace motifs
