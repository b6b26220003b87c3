#include "windows/image_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <QWidget>

#include "files/image_text.h"
#include "scene/editor.h"
#include "windows/message_box.h"
#include "windows/refusal.h"

namespace motifs {

void copy_image(const SceneEditor& editor) {
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(format_image_text(editor.copy_image())));
}

void paste_image(SceneEditor& editor, QWidget* parent) {
    const ImageTextResult read =
        parse_image_text(QGuiApplication::clipboard()->text().toStdString());
    if (!read.ok()) {
        const QString why = QString::fromStdString(read.message());
        signal_refusal(parent->window(), why);
        show_message(parent, why);
        return;
    }
    editor.paste_image(*read.cells);
}

} // namespace motifs
