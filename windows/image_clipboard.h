#pragma once

class QWidget;

namespace motifs {

class SceneEditor;

// Ctrl+C and Ctrl+V: the current image through the system clipboard, as text in the scene
// file's form.

/// Puts the current image onto the clipboard.
void copy_image(const SceneEditor& editor);

/// Pastes the clipboard's text onto the current image. Text that is no image changes nothing
/// and a message over `parent` says why.
void paste_image(SceneEditor& editor, QWidget* parent);

} // namespace motifs
