// The main window's table of commands: every key of the window beyond its menus, and the
// commands of the grid's menu.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <QKeySequence>

#include "scene/editor.h"
#include "scene/transforms.h"
#include "windows/commands.h"
#include "windows/export_dialog.h"
#include "windows/grid_menu.h"
#include "windows/image_clipboard.h"
#include "windows/mainform.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

void Mainform::create_commands() {
    // Keys of the window, whichever control has the focus; the field and the Speed bar keep
    // the keys they have a meaning for themselves (Qt asks them first).
    SceneEditor* editor = &m_editor;
    const auto why = [editor](std::string (SceneEditor::*condition)() const) {
        return [editor, condition] {
            return QString::fromStdString((editor->*condition)());
        };
    };
    const Command commands[] = {
        {u"undo"_s,
         u"&Undo"_s,
         {Qt::CTRL | Qt::Key_Z},
         std::bind_front(&SceneEditor::undo, editor),
         MenuGroup::History,
         false,
         why(&SceneEditor::why_no_undo)},
        {u"redo"_s,
         u"&Redo"_s,
         {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y},
         std::bind_front(&SceneEditor::redo, editor),
         MenuGroup::History,
         false,
         why(&SceneEditor::why_no_redo)},
        {u"copy"_s,
         u"&Copy"_s,
         {Qt::CTRL | Qt::Key_C},
         [editor] { copy_image(*editor); },
         MenuGroup::Clipboard},
        {u"paste"_s,
         u"&Paste"_s,
         {Qt::CTRL | Qt::Key_V},
         [this] { paste_image(m_editor, this); },
         MenuGroup::Clipboard},
        {u"duplicate"_s,
         u"&Duplicate"_s,
         {Qt::CTRL | Qt::Key_D},
         std::bind_front(&SceneEditor::duplicate_image, editor),
         MenuGroup::Images,
         false,
         why(&SceneEditor::why_no_added_image)},
        {u"insert"_s,
         u"&Insert"_s,
         {Qt::CTRL | Qt::Key_Insert},
         std::bind_front(&SceneEditor::insert_image, editor),
         MenuGroup::Images,
         false,
         why(&SceneEditor::why_no_added_image)},
        {u"delete"_s,
         u"De&lete"_s,
         {Qt::CTRL | Qt::Key_Delete},
         std::bind_front(&SceneEditor::delete_image, editor),
         MenuGroup::Images,
         false,
         why(&SceneEditor::why_no_deleted_image)},
        {u"next"_s,
         u"Next image"_s,
         {Qt::CTRL | Qt::Key_PageDown},
         [this] { take_step(&SceneEditor::avancer); },
         MenuGroup::None,
         false,
         why(&SceneEditor::why_no_next_image)},
        {u"previous"_s,
         u"Previous image"_s,
         {Qt::CTRL | Qt::Key_PageUp},
         [this] { take_step(&SceneEditor::reculer); },
         MenuGroup::None,
         false,
         why(&SceneEditor::why_no_previous_image)},
        {u"generate"_s,
         u"Generate file"_s,
         {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter},
         std::bind_front(&Mainform::fichier_objet_clicked, this)},
        {u"import"_s,
         u"&Import\u2026"_s,
         {Qt::CTRL | Qt::Key_I},
         std::bind_front(&Mainform::show_import_dialog, this),
         MenuGroup::Files},
    };
    for (const Command& command : commands) {
        m_commands.add(command);
    }
    add_image_commands();
    add_view_commands();
}

void Mainform::add_image_commands() {
    SceneEditor* editor = &m_editor;
    const auto why = [editor](std::string (SceneEditor::*condition)() const) {
        return [editor, condition] {
            return QString::fromStdString((editor->*condition)());
        };
    };
    const auto transform = [editor](ImageTransform how) {
        return [editor, how] {
            editor->transform_image(how);
        };
    };
    const auto ctrl_shift = [](Qt::Key key) {
        return QKeySequence(Qt::CTRL | Qt::SHIFT | key);
    };
    const Command commands[] = {
        {u"move_earlier"_s,
         u"Move &earlier"_s,
         {ctrl_shift(Qt::Key_PageUp)},
         std::bind_front(&SceneEditor::move_image_earlier, editor),
         MenuGroup::Order,
         false,
         why(&SceneEditor::why_no_move_earlier)},
        {u"move_later"_s,
         u"Move la&ter"_s,
         {ctrl_shift(Qt::Key_PageDown)},
         std::bind_front(&SceneEditor::move_image_later, editor),
         MenuGroup::Order,
         false,
         why(&SceneEditor::why_no_move_later)},
        {u"shift_left"_s,
         u"Shift &left"_s,
         {ctrl_shift(Qt::Key_Left)},
         transform(ImageTransform::Shift_Left),
         MenuGroup::Transforms},
        {u"shift_right"_s,
         u"Shift &right"_s,
         {ctrl_shift(Qt::Key_Right)},
         transform(ImageTransform::Shift_Right),
         MenuGroup::Transforms},
        {u"shift_up"_s,
         u"Shift &up"_s,
         {ctrl_shift(Qt::Key_Up)},
         transform(ImageTransform::Shift_Up),
         MenuGroup::Transforms},
        {u"shift_down"_s,
         u"Shift &down"_s,
         {ctrl_shift(Qt::Key_Down)},
         transform(ImageTransform::Shift_Down),
         MenuGroup::Transforms},
        {u"rotate_clockwise"_s,
         u"Rotate &clockwise"_s,
         {Qt::CTRL | Qt::Key_R},
         transform(ImageTransform::Rotate_Clockwise),
         MenuGroup::Transforms},
        {u"rotate_counter_clockwise"_s,
         u"Rotate c&ounter-clockwise"_s,
         {ctrl_shift(Qt::Key_R)},
         transform(ImageTransform::Rotate_Counter_Clockwise),
         MenuGroup::Transforms},
        {u"mirror"_s,
         u"&Mirror left\u2013right"_s,
         {Qt::CTRL | Qt::Key_M},
         transform(ImageTransform::Mirror),
         MenuGroup::Transforms},
        {u"flip"_s,
         u"&Flip top\u2013bottom"_s,
         {ctrl_shift(Qt::Key_M)},
         transform(ImageTransform::Flip),
         MenuGroup::Transforms},
        {u"invert"_s,
         u"In&vert"_s,
         {ctrl_shift(Qt::Key_I)},
         transform(ImageTransform::Invert),
         MenuGroup::Transforms},
        {u"grid_menu"_s,
         u"Grid menu"_s,
         {Qt::SHIFT | Qt::Key_F10},
         [this] {
             m_grid_menu->open_from_keyboard();
         }},
    };
    for (const Command& command : commands) {
        m_commands.add(command);
    }
}

void Mainform::add_view_commands() {
    add_onion_skin();
    const Command commands[] = {
        {u"export"_s,
         u"E&xport\u2026"_s,
         {Qt::CTRL | Qt::Key_E},
         [this] {
             // The interval playback uses now, which the dialog shows and lets change.
             open_export_dialog(this, m_scene, m_playback_timer->interval());
         },
         MenuGroup::Files},
    };
    for (const Command& command : commands) {
        m_commands.add(command);
    }
    add_images_window();
}

void Mainform::add_file_commands() {
    // Before the dashes, which stay between the file commands and Exit.
    QAction* dashes = nullptr;
    for (QAction* item : m_file_menu->actions()) {
        if (item->objectName() == u"Rien"_s) {
            dashes = item;
        }
    }
    m_file_menu->insertActions(dashes,
                               {m_commands.action(u"import"_s), m_commands.action(u"export"_s)});
    m_commands.grey_in(m_file_menu);
}

} // namespace motifs
