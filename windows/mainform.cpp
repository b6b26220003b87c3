#include "windows/mainform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include "files/object_file.h"
#include "scene/paths.h"
#include "scene/playback_interval.h"
#include "windows/about.h"
#include "windows/charger.h"
#include "windows/colour_button.h"
#include "windows/colours.h"
#include "windows/commands.h"
#include "windows/drives.h"
#include "windows/field_cue.h"
#include "windows/form_font.h"
#include "windows/grid_drag.h"
#include "windows/grid_keys.h"
#include "windows/grid_menu.h"
#include "windows/menu_accessible.h"
#include "windows/menu_keys.h"
#include "windows/message_box.h"
#include "windows/onion_skin.h"
#include "windows/path_label.h"
#include "windows/path_text.h"
#include "windows/picture_drop.h"
#include "windows/placed_controls.h"
#include "windows/present.h"
#include "windows/program_title.h"
#include "windows/refusal.h"
#include "windows/sauver.h"
#include "windows/scene_drop.h"
#include "windows/scene_load.h"
#include "windows/speed_bar.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

namespace {

// Places and sizes are pixels at 96 dpi; Qt scales them on denser screens.
constexpr QSize Client_Size{507, 291};
constexpr int Led_Size = 25;
constexpr int Led_Pitch = 32;

// What a screen reader says of the count label, which alone shows a bare number.
QString count_label_name(int count) {
    return u"Number of images: %1"_s.arg(count);
}

} // namespace

void Mainform::end_process_now() {
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

Mainform::Mainform(Scene& scene, std::function<void()> end_process, QWidget* parent)
    : QMainWindow(parent), m_scene(scene), m_editor(scene, *this),
      m_end_process(std::move(end_process)), m_commands(this) {
    setObjectName(u"Mainform"_s);
    setWindowTitle(program_title());

    auto* central = new QWidget(this);
    central->setFixedSize(Client_Size);
    // The menu bar keeps the desktop's menu font; the controls take the form's.
    central->setFont(form_font());
    setCentralWidget(central);
    // Frames first: the controls placed over a frame's area must lie above it.
    create_grid(central);
    create_scene_frame(central);
    create_speed_frame(central);
    create_buttons(central);
    create_menus();
    // A key pressed during a drag ends the drag first, as a step of its own.
    m_commands.run_first([this] { m_drag->finish(); });
    create_commands();
    add_file_commands();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_playback_timer = new QTimer(this);
    m_playback_timer->setObjectName(u"Timer1"_s);
    // The default coarse timer may be 5 % off; playback ticks must be as long as the slider says.
    m_playback_timer->setTimerType(Qt::PreciseTimer);
    m_playback_timer->setInterval(1000);
    connect(m_playback_timer, &QTimer::timeout, this, [this] { m_editor.playback_step(); });

    m_editor.set_decimal_point(QLocale().decimalPoint().toStdString());
    m_editor.start_up();
    set_path_label(QString::fromStdString(scene_path(m_scene)));

    // A scene file dragged from a file manager opens as from the command line.
    new SceneDrop(this, [this](const QString& path) { open_scene_file(path); });
    // A picture dropped there is imported as the scene; installed last, it is asked first.
    new PictureDrop(this, [this](const QString& path) { import_picture_file(path); });
}

void Mainform::create_grid(QWidget* central) {
    QGroupBox* frame1 = create_frame(u"Frame1"_s, u"Image "_s, {16, 16, 225, 233}, central);
    std::vector<QAbstractButton*> cells;
    for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
        for (int column = 0; column < Grid_Columns; ++column) {
            auto* button = new ColourButton(White, frame1);
            button->setObjectName(u"Led_%1_%2"_s.arg(row).arg(column));
            // Read out as a toggle, pressed while lit; counted from 1 as people count.
            button->setAccessibleName(u"Row %1, column %2"_s.arg(row).arg(column + 1));
            button->follow_colour_as_state(Red);
            cells.push_back(button);
            button->setGeometry(16 + Led_Pitch * column, 32 + Led_Pitch * (row - First_Grid_Row),
                                Led_Size, Led_Size);
            button->on_click([this, row, column] { m_editor.toggle_cell(row, column); });
            m_leds[row - First_Grid_Row][column] = button;
        }
    }
    m_drag = new GridDrag(cells, Grid_Columns, frame1, m_editor, this);
    m_grid_menu = new GridMenu(m_commands, frame1, cells, this);
    new GridKeys(std::move(cells), Grid_Columns, this);
}

void Mainform::create_scene_frame(QWidget* central) {
    QGroupBox* frame2 = create_frame(u"Frame2"_s, u"Scene creation"_s, {264, 16, 217, 89}, central);
    QLabel* caption = create_label(u"Label7"_s, u"Actual picture"_s, {16, 24, 89, 17}, frame2);
    create_label(u"Label2"_s, u"de"_s, {144, 24, 17, 17}, frame2);
    m_count_label = create_label(u"Label1"_s, u"1"_s, {160, 24, 33, 17}, frame2, Qt::AlignRight);
    m_count_label->setAccessibleName(count_label_name(1));

    m_image_field = new QLineEdit(u"1"_s, central);
    m_image_field->setObjectName(u"Numero_Image"_s);
    m_image_field->setGeometry(368, 40, 33, 19);
    m_image_field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A screen reader names the field by its caption.
    caption->setBuddy(m_image_field);
    m_image_field->setAccessibleName(caption->text());
    // A file dropped on the field is a scene for the window to open, not text to type in.
    m_image_field->setAcceptDrops(false);
    // Painting its own background keeps a change of its text from repainting the frame below.
    m_image_field->setAutoFillBackground(true);
    m_image_field->installEventFilter(this);
    m_field_cue = new FieldCue(m_image_field);
    // Every change of the text runs the rule, keystroke by keystroke; the editor's own
    // settings come through set_image_field_text, which is silent since the editor runs it.
    connect(m_image_field, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_editor.image_field_changed(text.toStdString()); });

    QFont arrows = form_font(12);
    arrows.setBold(true);
    // The captions are signs; a screen reader says what each does instead.
    const struct {
        QString name;
        QString text;
        QString spoken;
        int x;
        void (SceneEditor::*rule)();
    } steps[] = {{u"avancer"_s, u"->"_s, u"Next image"_s, 272, &SceneEditor::avancer},
                 {u"Reculer"_s, u"<-"_s, u"Previous image"_s, 344, &SceneEditor::reculer},
                 {u"Effacer"_s, u"x"_s, u"Clear image"_s, 416, &SceneEditor::effacer}};
    for (const auto& step : steps) {
        QPushButton* button = create_button(step.name, step.text, {step.x, 72, 57, 25}, central);
        button->setAccessibleName(step.spoken);
        button->setFont(arrows);
        connect(button, &QPushButton::clicked, this, [this, rule = step.rule] {
            if (rule == &SceneEditor::effacer) {
                m_editor.effacer();
            } else {
                take_step(rule);
            }
        });
    }
}

void Mainform::create_speed_frame(QWidget* central) {
    create_frame(u"Frame3"_s, u"Speed"_s, {264, 128, 217, 105}, central);

    auto* speed = new SpeedBar(central);
    speed->setObjectName(u"Speed"_s);
    speed->setGeometry(272, 152, 201, 25);
    speed->setRange(Interval_Min, Interval_Max);
    speed->setValue(Interval_Default);
    speed->setSingleStep(1);
    speed->setPageStep(1);
    // Only finished changes count: nothing while the thumb is dragged, its value on release.
    speed->setTracking(false);
    // Reachable with Tab, so the arrow keys can set the speed too; scroll bars invert their
    // keys by default, which would make Right slow the playback.
    speed->setFocusPolicy(Qt::StrongFocus);
    speed->setInvertedControls(false);
    speed->setAccessibleName(u"Speed"_s);
    speed->setAccessibleDescription(u"Time between two images of playback, in milliseconds"_s);
    speed->installEventFilter(this);
    m_speed = speed;
    connect(speed, &QScrollBar::valueChanged, this,
            [this](int value) { m_editor.set_speed(static_cast<std::int16_t>(value)); });

    m_auto = new ColourButton(u"AUTOMATIC"_s, Red, central);
    m_auto->setObjectName(u"Auto"_s);
    m_auto->setGeometry(272, 192, 201, 25);
    // Green is playing: a screen reader tells it as the toggle pressed, and in words.
    m_auto->follow_colour_as_state(Green);
    show_playback_running(false);
    connect(m_auto, &QPushButton::clicked, this, [this] { m_editor.toggle_playback(); });
}

void Mainform::create_buttons(QWidget* central) {
    QPushButton* fichier_objet =
        create_button(u"Fichier_Objet"_s, u"Generate file"_s, {272, 240, 129, 33}, central);
    connect(fichier_objet, &QPushButton::clicked, this, &Mainform::fichier_objet_clicked);
    QPushButton* fin = create_button(u"Fin"_s, u"Exit"_s, {416, 240, 57, 33}, central);
    connect(fin, &QPushButton::clicked, this, &Mainform::Quitter);

    m_path_label = new PathLabel(central);
    m_path_label->setObjectName(u"Nom_Fichier"_s);
    m_path_label->setGeometry(16, 264, 225, 17);
    m_path_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Mainform::create_menus() {
    // In the window whatever the desktop: the client area lies below it, and a global menu
    // would not show "Help", which has no submenu.
    menuBar()->setNativeMenuBar(false);

    // Alt+F and Alt+H open them, and F10 the first, as elsewhere on the desktop.
    install_menu_accessible();
    QMenu* files = menuBar()->addMenu(u"&File"_s);
    m_file_menu = files;
    files->setObjectName(u"Files"_s);
    open_menu_on_f10(this, menuBar(), files);
    const struct {
        QString name;
        QString text;
        void (Mainform::*handler)();
        QKeySequence keys;
    } items[] = {{u"Load"_s, u"Open"_s, &Mainform::show_load_dialog, QKeySequence::Open},
                 {u"Save"_s, u"Save"_s, &Mainform::show_save_dialog, QKeySequence::Save},
                 {u"Rien"_s, QString(23, u'-'), nullptr, {}},
                 {u"Exit"_s, u"Exit"_s, &Mainform::Quitter, Qt::CTRL | Qt::Key_Q}};
    for (const auto& item : items) {
        QAction* action = files->addAction(item.text);
        action->setObjectName(item.name);
        action->setShortcut(item.keys);
        if (item.handler != nullptr) {
            connect(action, &QAction::triggered, this, item.handler);
        } else {
            // The dashes do nothing: the keyboard, and so a screen reader, passes over them,
            // and a reader that lists the menu says what they are.
            new KeyboardSkip(files, action);
            set_spoken_name(action, u"Dashed line"_s, u"Does nothing"_s);
        }
    }

    QAction* help = menuBar()->addAction(u"&Help"_s);
    help->setObjectName(u"Help"_s);
    help->setShortcut(Qt::Key_F1);
    connect(help, &QAction::triggered, this, &Mainform::show_about);
}

void Mainform::show_image(std::int16_t image) {
    for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
        for (int column = 0; column < Grid_Columns; ++column) {
            led(row, column)->set_colour(m_scene.cell(row, column, image) == 1 ? Red : White);
        }
    }
    m_onion->image_shown(image);
    emit grid_painted();
    images_changed();
}

bool Mainform::cell_shown_lit(int row, int column) const {
    return led(row, column)->colour() != White;
}

void Mainform::show_cell(int row, int column, bool lit) {
    led(row, column)->set_colour(lit ? Red : White);
    m_onion->cell_shown(row, column);
    emit grid_painted();
    images_changed();
}

void Mainform::set_image_field_text(const std::string& text) {
    const QSignalBlocker blocker(m_image_field);
    m_image_field->setText(QString::fromStdString(text));
}

void Mainform::take_step(void (SceneEditor::*rule)()) {
    (m_editor.*rule)();
    // The keys work in the Images window too: the news comes from the window that has the
    // user, which is the one a screen reader listens to.
    QWidget* active = QApplication::activeWindow();
    announce_current_image(active != nullptr ? active : this);
}

void Mainform::announce_current_image(QWidget* from) {
    // Playback's ticks are not announced: one a tick would drown all else a reader says.
    announce(from, u"Image %1 of %2"_s.arg(m_scene.Image_Courante).arg(m_scene.Nombre_Images));
}

void Mainform::refuse_step(const std::string& why) {
    signal_refusal(this, QString::fromStdString(why));
}

void Mainform::show_image_field_names_no_image(bool names_none) {
    m_field_cue->show_names_no_image(names_none);
}

std::string Mainform::image_field_text() const {
    return m_image_field->text().toStdString();
}

void Mainform::set_count_label(std::int16_t count) {
    m_count_label->setText(QString::number(count));
    m_count_label->setAccessibleName(count_label_name(count));
    images_changed();
    emit labels_changed();
}

bool Mainform::playback_shown_running() const {
    return m_auto->colour() != Red;
}

void Mainform::show_playback_running(bool running) {
    m_auto->set_colour(running ? Green : Red);
    m_auto->setAccessibleDescription(running ? u"playing"_s : u"stopped"_s);
}

void Mainform::set_playback_timer(bool enabled) {
    if (enabled) {
        m_playback_timer->start();
    } else {
        m_playback_timer->stop();
    }
}

void Mainform::set_playback_interval(std::int16_t milliseconds) {
    m_playback_timer->setInterval(milliseconds);
}

std::string Mainform::path_label_text() const {
    return m_path_label->text().toStdString();
}

void Mainform::set_path_label_text(const std::string& text) {
    set_path_label(QString::fromStdString(text));
}

void Mainform::set_path_label(const QString& text) {
    m_path_label->set_path(text);
    emit labels_changed();
}

void Mainform::Quitter() {
    m_playback_timer->stop();
    hide();
    // Hiding a modal message box also ends its event loop, should the end come back to us.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->hide();
    }
    m_end_process();
}

void Mainform::show_load_dialog() {
    // Made on first use, so that nothing of it costs at start; its close box discards it.
    if (m_charger == nullptr) {
        m_charger = new Charger(m_scene, *this, Drives::of_this_system(), this);
        connect(m_charger, &Charger::loaded, this,
                [this] { m_editor.scene_loaded(m_place_before_dialog); });
    }
    // The dialog's name field moves Chemin and Nom_Scene as it is typed in: a load from it
    // comes from where the scene stood when the dialog came up.
    if (!m_charger->isVisible()) {
        m_place_before_dialog = m_editor.place();
    }
    present(m_charger);
}

void Mainform::show_save_dialog() {
    if (m_sauver == nullptr) {
        m_sauver = new Sauver(m_scene, *this, Drives::of_this_system(), this);
    }
    present(m_sauver);
}

void Mainform::show_about() {
    if (m_about == nullptr) {
        m_about = new About(this);
        // Closed by its close box it goes, and the next "Help" makes a new one; "OK" only hides.
        m_about->setAttribute(Qt::WA_DeleteOnClose);
    }
    present(m_about);
}

void Mainform::open_scene_file(const QString& path) {
    const ScenePlace before = m_editor.place();
    if (const FileResult result = load_scene_file(m_scene, *this, path); !result.ok()) {
        // A file named on the command line or dropped: one box about it, never one in another.
        show_outside_message(this, u"scene file"_s, QString::fromStdString(result.message()));
        return;
    }
    // A file opened this way is a step that undo takes back, as a load from the dialog is.
    m_editor.scene_loaded(before);
}

void Mainform::open_start_up_scene_file(const QString& path) {
    const ScenePlace before = m_editor.place();
    if (const FileResult result = load_scene_file(m_scene, *this, path); !result.ok()) {
        // A file named on the command line is outside input: one box about it, never one in
        // another.
        show_outside_message(this, u"scene file"_s, QString::fromStdString(result.message()));
        return;
    }
    if (!m_editor.begin_history_here()) {
        m_editor.scene_loaded(before);
    }
}

bool Mainform::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((watched == m_speed || watched == m_image_field) && type == QEvent::ShortcutOverride &&
        m_commands.has_key(static_cast<QKeyEvent*>(event), watched == m_speed)) {
        // A command's key means the command wherever the focus is: the field's own undo, copy
        // or word keys would otherwise take it silently. Left unaccepted, it goes to the action.
        // The Speed bar keeps the steps' Ctrl+Page keys, which no menu shows, for its pages.
        return true;
    }
    if (watched == m_speed && type == QEvent::ShortcutOverride) {
        // The Speed bar's arrows and pages move it whatever the other modifiers.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            event->accept();
            return true;
        default:
            return false;
        }
    }
    if (watched == m_image_field && type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // The number is typed: the grid's keys are back where the user draws.
            led(First_Grid_Row, 0)->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Mainform::changeEvent(QEvent* event) {
    // Another window taking the focus may take the pointer's release with it.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        m_drag->finish();
    }
    QMainWindow::changeEvent(event);
}

void Mainform::closeEvent(QCloseEvent* event) {
    Quitter();
    event->accept();
}

void Mainform::fichier_objet_clicked() {
    m_editor.halt_playback();
    // A warning says the file is written but may not survive a crash.
    if (const FileResult result = Generer_Fichier_Objet(m_scene);
        !result.ok() || result.has_warning()) {
        show_message(this, QString::fromStdString(result.message()));
    }
}

} // namespace motifs
