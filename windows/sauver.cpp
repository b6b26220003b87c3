/*
 * Runs the Save dialog around a SceneChooser, with the scene itself as the shared state. A click
 * on a file goes into the name field, and each change of that field is taken into the scene and
 * shown in the main window's path label, so by the time SAVE is pressed the scene already holds
 * its name. Activation goes the other way and refills the controls from the scene. A successful
 * save or Cancel hides the dialog, which stays alive for the next showing.
 */
#include "windows/sauver.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>

#include "files/scene_file.h"
#include "scene/dialog_names.h"
#include "scene/paths.h"
#include "scene/scene.h"
#include "windows/activation_watch.h"
#include "windows/colour_button.h"
#include "windows/dialog_look.h"
#include "windows/dialog_window.h"
#include "windows/directory_list.h"
#include "windows/form_font.h"
#include "windows/main_labels.h"
#include "windows/message_box.h"
#include "windows/path_text.h"
#include "windows/scene_chooser.h"
#include "windows/scene_file_list.h"

namespace motifs {

namespace {

constexpr QColor Yellow{255, 255, 0};
constexpr QColor Light_Yellow{255, 255, 128};

} // namespace

Sauver::Sauver(Scene& scene, MainLabels& labels, Drives& drives, QWidget* parent)
    : QWidget(parent, Qt::Window), m_scene(scene), m_labels(labels),
      m_chooser(new SceneChooser(this, drives, to_qt_path(scene.Chemin))),
      m_progress(new QProgressBar(this)),
      m_cancel(new ColourButton(QStringLiteral("Cancel"), Orange, this)),
      m_save(new QPushButton(QStringLiteral("SAVE"), this)) {
    setObjectName(QStringLiteral("Sauver"));
    setWindowTitle(QStringLiteral("Save a file"));
    setFont(form_font());
    setFixedSize(492, 262);
    paint_background(this, Yellow);
    // Hiding keeps the dialog for the next time; only its close box discards it.
    setAttribute(Qt::WA_DeleteOnClose);
    create_controls();
    make_dialog_window(this, m_cancel);

    connect(m_chooser->file_list(), &SceneFileList::file_chosen, this, &Sauver::handle_file_click);
    connect(m_chooser, &SceneChooser::name_changed, this, &Sauver::handle_name_change);
    connect(m_save, &QPushButton::clicked, this, &Sauver::save);
    // Cancel undoes nothing: a name typed before it has already been taken into the scene.
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::hide);
    // Runs at every activation, not just the first, so a directory browsed to earlier gives way to
    // Chemin each time the dialog becomes active again.
    connect(new ActivationWatch(this), &ActivationWatch::activated, this,
            &Sauver::handle_activation);
}

void Sauver::create_controls() {
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    auto* percent = new QLabel(QStringLiteral("%"), this);
    percent->setObjectName(QStringLiteral("Label1"));
    paint_background(percent, Yellow);

    SceneFileList* files = m_chooser->file_list();
    QPalette palette = files->palette();
    palette.setColor(QPalette::Base, Light_Yellow);
    // Set together with the base colour, since the light text of a dark desktop theme would be
    // hard to read on pale yellow.
    palette.setColor(QPalette::Text, Qt::black);
    files->setPalette(palette);

    m_cancel->setObjectName(QStringLiteral("Command2"));
    m_save->setObjectName(QStringLiteral("Command1"));

    m_chooser->drive_list()->setGeometry(16, 24, 225, 21);
    m_chooser->directory_list()->setGeometry(16, 56, 225, 186);
    m_chooser->name_field()->setGeometry(272, 24, 185, 19);
    m_progress->setGeometry(272, 56, 185, 17);
    percent->setGeometry(464, 56, 9, 17);
    files->setGeometry(272, 80, 193, 136);
    m_cancel->setGeometry(272, 224, 89, 33);
    m_save->setGeometry(376, 224, 89, 33);

    // Each call puts its second control right after its first, so the calls must follow the chain:
    // SAVE, Cancel, name, files, drives, directories.
    setTabOrder(m_save, m_cancel);
    setTabOrder(m_cancel, m_chooser->name_field());
    setTabOrder(m_chooser->name_field(), files);
    setTabOrder(files, m_chooser->drive_list());
    setTabOrder(m_chooser->drive_list(), m_chooser->directory_list());
    m_save->setFocus();
}

void Sauver::handle_activation() {
    m_progress->setValue(0);
    m_chooser->set_directory(to_qt_path(m_scene.Chemin));
    // Runs the name change even when the text is the same, so the path label is brought up to date
    // too.
    m_chooser->set_name(QString::fromStdString(m_scene.Nom_Scene));
    update();
}

void Sauver::handle_file_click(const QString& file_name) {
    // Setting the name runs the name change, which takes it into the scene.
    m_chooser->set_name(QString::fromStdString(take_scene_name(file_name.toStdString())));
}

void Sauver::handle_name_change() {
    // The call both updates the scene from the field and returns the text for the label, so the
    // two stay in step.
    m_labels.set_path_label(
        QString::fromStdString(save_name_changed(m_scene, m_chooser->name().toStdString())));
}

void Sauver::save() {
    const FileResult result = Sauver_Scene(m_scene);
    // After a failure the dialog stays open with the name as it was, so the user can change it and
    // try again.
    if (!result.ok()) {
        show_message(this, QString::fromStdString(result.message()));
        return;
    }
    // Saved, but perhaps not for good: said, and the save goes on as saved.
    if (result.has_warning()) {
        show_message(this, QString::fromStdString(result.message()));
    }
    // A tenth of the 0 to 100 range; the next activation sets the bar back to 0.
    m_progress->setValue(10);
    m_labels.set_path_label(name_path());
    hide();
}

QString Sauver::name_path() const {
    return QString::fromStdString(scene_path(m_scene));
}

} // namespace motifs
