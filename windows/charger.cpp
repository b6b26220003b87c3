#include "windows/charger.h"

#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include "scene/dialog_names.h"
#include "scene/paths.h"
#include "scene/scene.h"
#include "windows/activation_watch.h"
#include "windows/colour_button.h"
#include "windows/colours.h"
#include "windows/dialog_look.h"
#include "windows/dialog_window.h"
#include "windows/directory_list.h"
#include "windows/form_font.h"
#include "windows/main_labels.h"
#include "windows/message_box.h"
#include "windows/path_text.h"
#include "windows/scene_chooser.h"
#include "windows/scene_file_list.h"
#include "windows/scene_load.h"

namespace motifs {

namespace {

// A small LED matrix, a few cells lit.
QIcon draw_icon() {
    constexpr int Cells = 6;
    constexpr int Cell = 5;
    QPixmap pixmap(Cells * Cell + 2, Cells * Cell + 2);
    pixmap.fill(QColor(0, 0, 0));
    QPainter painter(&pixmap);
    for (int row = 0; row < Cells; ++row) {
        for (int column = 0; column < Cells; ++column) {
            const bool lit = row == column || row + column == Cells - 1;
            painter.fillRect(1 + column * Cell + 1, 1 + row * Cell + 1, Cell - 1, Cell - 1,
                             lit ? Red : White);
        }
    }
    return QIcon(pixmap);
}

} // namespace

Charger::Charger(Scene& scene, MainLabels& labels, Drives& drives, QWidget* parent)
    : QWidget(parent, Qt::Window), m_scene(scene), m_labels(labels),
      m_chooser(new SceneChooser(this, drives, to_qt_path(scene.Chemin))),
      m_cancel(new ColourButton(QStringLiteral("Cancel"), Orange, this)),
      m_load(new QPushButton(QStringLiteral("Load"), this)) {
    setObjectName(QStringLiteral("Charger"));
    setWindowTitle(QStringLiteral("Load a file"));
    setWindowIcon(draw_icon());
    setFont(form_font());
    setFixedSize(409, 276);
    paint_background(this, Green);
    setCursor(Qt::ArrowCursor);
    // Hiding keeps the dialog for the next time; only its close box discards it.
    setAttribute(Qt::WA_DeleteOnClose);
    create_controls();
    make_dialog_window(this, m_cancel);

    auto* activation = new ActivationWatch(this);
    m_chooser->activate_dialog_on_drive_change(activation);
    connect(m_chooser->file_list(), &SceneFileList::file_chosen, this, &Charger::handle_file_click);
    connect(m_chooser, &SceneChooser::name_changed, this, &Charger::handle_name_change);
    connect(m_load, &QPushButton::clicked, this, &Charger::load);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::hide);
    connect(activation, &ActivationWatch::activated, this, &Charger::handle_activation);
}

void Charger::create_controls() {
    auto* caption = new QLabel(QStringLiteral("Load file (.SCN) :"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    QFont font = form_font();
    font.setPointSizeF(9.75);
    font.setBold(true);
    caption->setFont(font);

    m_cancel->setObjectName(QStringLiteral("Command2"));
    m_load->setObjectName(QStringLiteral("Action"));

    m_chooser->drive_list()->setGeometry(8, 8, 193, 21);
    m_chooser->directory_list()->setGeometry(8, 40, 193, 216);
    caption->setGeometry(216, 8, 185, 17);
    m_chooser->name_field()->setGeometry(208, 40, 169, 21);
    m_chooser->file_list()->setGeometry(216, 80, 161, 136);
    m_cancel->setGeometry(216, 232, 65, 25);
    m_load->setGeometry(312, 232, 65, 25);

    setTabOrder(m_cancel, m_chooser->name_field());
    setTabOrder(m_chooser->name_field(), m_chooser->file_list());
    setTabOrder(m_chooser->file_list(), m_chooser->drive_list());
    setTabOrder(m_chooser->drive_list(), m_chooser->directory_list());
    setTabOrder(m_chooser->directory_list(), m_load);
    m_cancel->setFocus();
}

void Charger::handle_activation() {
    // A Chemin that is gone (a stick pulled out) shows as its nearest parent; taking that
    // parent as Chemin would move the next save or object file there without a word.
    m_keep_chemin = !QFileInfo(to_qt_path(m_scene.Chemin)).isDir();
    m_chooser->set_directory(to_qt_path(m_scene.Chemin));
    m_chooser->set_name(QString::fromStdString(m_scene.Nom_Scene));
    m_keep_chemin = false;
}

void Charger::handle_file_click(const QString& file_name) {
    m_chooser->set_directory(m_chooser->file_list()->directory());
    // Setting the name runs the name change, which takes it into the scene.
    m_chooser->set_name(QString::fromStdString(take_scene_name(file_name.toStdString())));
}

void Charger::handle_name_change() {
    load_name_changed(m_scene,
                      m_keep_chemin ? m_scene.Chemin : to_scene_path(m_chooser->directory()),
                      m_chooser->name().toStdString());
}

void Charger::load() {
    setCursor(Qt::WaitCursor);
    // The read holds the event loop: the busy pointer must reach the screen before it starts,
    // or a slow or network disk freezes the dialog under a normal arrow. No input is taken.
    const QPointer<Charger> alive(this);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (alive.isNull()) {
        return;
    }
    const FileResult result = load_named_scene(m_scene, m_labels);
    setCursor(Qt::ArrowCursor);
    if (!result.ok()) {
        show_message(this, QString::fromStdString(result.message()));
        return;
    }
    emit loaded();
    hide();
}

} // namespace motifs
