// The main window's wiring of the Images window: its command, what its thumbnails ask of the
// editor, and the refresh that keeps it following the scene.

#include <cstdint>
#include <functional>
#include <utility>

#include <QLineEdit>

#include "windows/colour_button.h"
#include "windows/commands.h"
#include "windows/images_window.h"
#include "windows/mainform.h"
#include "windows/picture_drop.h"
#include "windows/present.h"
#include "windows/scene_drop.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

void Mainform::add_images_window() {
    m_commands.add({u"images"_s,
                    u"&Images\u2026"_s,
                    {Qt::CTRL | Qt::Key_T},
                    std::bind_front(&Mainform::images_command, this),
                    MenuGroup::View});
}

void Mainform::type_image_number(int image) {
    const QString text = QString::number(image);
    if (m_image_field->text() == text) {
        // Typing the number the field holds runs the rule all the same.
        m_editor.image_field_changed(text.toStdString());
    } else {
        m_image_field->setText(text);
    }
}

void Mainform::show_images() {
    if (m_images == nullptr) {
        ImageStrip::Handlers handlers{
            [this](int image) {
                type_image_number(image);
                announce_current_image(m_images);
            },
            [this](int from, int to) {
                m_editor.move_image(static_cast<std::int16_t>(from), static_cast<std::int16_t>(to));
            },
            [this](int image) {
                type_image_number(image);
                m_editor.delete_image();
            },
            [this](int image) {
                type_image_number(image);
                m_editor.duplicate_image();
            },
        };
        m_images = new ImagesWindow(m_scene, std::move(handlers), this);
        m_images->take_commands(m_commands, [this] { close_images(); });
        // A file dropped there is taken as the main window takes it.
        new SceneDrop(m_images, [this](const QString& path) { open_scene_file(path); });
        new PictureDrop(m_images, [this](const QString& path) { import_picture_file(path); });
    }
    present(m_images);
}

void Mainform::images_command() {
    // Ctrl+T opens the window, and closes it again from inside it.
    if (m_images != nullptr && m_images->isActiveWindow()) {
        close_images();
    } else {
        show_images();
    }
}

void Mainform::close_images() {
    if (m_images != nullptr) {
        m_images->close();
    }
    present(this);
    led(First_Grid_Row, 0)->setFocus(Qt::OtherFocusReason);
}

void Mainform::images_changed() {
    if (m_images != nullptr) {
        m_images->refresh();
    }
}

} // namespace motifs
