// The editor's conditions: why a rule would do nothing now, in the words a user reads.

#include <string>

#include "scene/editor.h"

namespace motifs {

std::string SceneEditor::why_outside_the_scene() const {
    if (current_in_scene()) {
        return {};
    }
    return "Image " + std::to_string(m_scene.Image_Courante) + " is not an image of the scene";
}

std::string SceneEditor::why_no_undo() const {
    return can_undo() ? std::string() : "There is nothing to undo";
}

std::string SceneEditor::why_no_redo() const {
    return can_redo() ? std::string() : "There is nothing to redo";
}

std::string SceneEditor::why_no_next_image() const {
    if (m_scene.Image_Courante >= Image_Max) {
        return "Image " + std::to_string(Image_Max) + " is the last a scene can have";
    }
    return {};
}

std::string SceneEditor::why_no_previous_image() const {
    if (m_scene.Image_Courante <= 1) {
        return "Image 1 is the first";
    }
    return {};
}

std::string SceneEditor::why_no_added_image() const {
    if (std::string why = why_outside_the_scene(); !why.empty()) {
        return why;
    }
    if (m_scene.Nombre_Images >= Image_Max) {
        return "The scene holds " + std::to_string(Image_Max) + " images, the most it can";
    }
    return {};
}

std::string SceneEditor::why_no_deleted_image() const {
    if (std::string why = why_outside_the_scene(); !why.empty()) {
        return why;
    }
    if (m_scene.Nombre_Images <= 1) {
        return "A scene keeps one image at least";
    }
    return {};
}

std::string SceneEditor::why_no_move_earlier() const {
    if (std::string why = why_outside_the_scene(); !why.empty()) {
        return why;
    }
    if (m_scene.Image_Courante == 1) {
        return "Image 1 is the first: it cannot move earlier";
    }
    return {};
}

std::string SceneEditor::why_no_move_later() const {
    if (std::string why = why_outside_the_scene(); !why.empty()) {
        return why;
    }
    if (m_scene.Image_Courante == m_scene.Nombre_Images) {
        return "Image " + std::to_string(m_scene.Image_Courante) +
               " is the last: it cannot move later";
    }
    return {};
}

} // namespace motifs
