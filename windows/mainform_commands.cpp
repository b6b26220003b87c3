// The main window's table of commands: every key of the window beyond its menus, and the
// commands of the grid's menu.

#include <functional>

#include <QKeySequence>

#include "scene/editor.h"
#include "windows/commands.h"
#include "windows/image_clipboard.h"
#include "windows/mainform.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

void Mainform::create_commands() {
    // Keys of the window, whichever control has the focus; the field and the Speed bar keep
    // the keys they have a meaning for themselves (Qt asks them first).
    SceneEditor* editor = &m_editor;
    const Command commands[] = {
        {u"undo"_s,
         u"Undo"_s,
         {Qt::CTRL | Qt::Key_Z},
         std::bind_front(&SceneEditor::undo, editor),
         MenuGroup::History},
        {u"redo"_s,
         u"Redo"_s,
         {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y},
         std::bind_front(&SceneEditor::redo, editor),
         MenuGroup::History},
        {u"copy"_s,
         u"Copy"_s,
         {Qt::CTRL | Qt::Key_C},
         [editor] { copy_image(*editor); },
         MenuGroup::Clipboard},
        {u"paste"_s,
         u"Paste"_s,
         {Qt::CTRL | Qt::Key_V},
         [this] { paste_image(m_editor, this); },
         MenuGroup::Clipboard},
        {u"duplicate"_s,
         u"Duplicate"_s,
         {Qt::CTRL | Qt::Key_D},
         std::bind_front(&SceneEditor::duplicate_image, editor),
         MenuGroup::Images},
        {u"insert"_s,
         u"Insert"_s,
         {Qt::CTRL | Qt::Key_Insert},
         std::bind_front(&SceneEditor::insert_image, editor),
         MenuGroup::Images},
        {u"delete"_s,
         u"Delete"_s,
         {Qt::CTRL | Qt::Key_Delete},
         std::bind_front(&SceneEditor::delete_image, editor),
         MenuGroup::Images},
        {u"next"_s,
         u"Next image"_s,
         {Qt::CTRL | Qt::Key_PageDown},
         std::bind_front(&SceneEditor::avancer, editor)},
        {u"previous"_s,
         u"Previous image"_s,
         {Qt::CTRL | Qt::Key_PageUp},
         std::bind_front(&SceneEditor::reculer, editor)},
        {u"generate"_s,
         u"Generate file"_s,
         {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter},
         std::bind_front(&Mainform::fichier_objet_clicked, this)},
    };
    for (const Command& command : commands) {
        m_commands.add(command);
    }
}

} // namespace motifs
