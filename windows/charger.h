#pragma once

#include <QWidget>

class QPushButton;

namespace motifs {

class ColourButton;
class Drives;
class MainLabels;
class SceneChooser;
struct Scene;

/// The Load dialog "Load a file": choose a scene file by drive, directory and file or by name,
/// and load it into the scene. Every name change sets Chemin and Nom_Scene. It blocks no other
/// window, hides when it is done, and is discarded when closed by its close box.
class Charger final : public QWidget {
    Q_OBJECT

public:
    Charger(Scene& scene, MainLabels& labels, Drives& drives, QWidget* parent = nullptr);

    /// What becoming the active window does: the directory list takes Chemin, and the name
    /// field Nom_Scene, running its change handling.
    void handle_activation();

signals:
    /// A scene file was read into the scene.
    void loaded();

private:
    void create_controls();
    void handle_file_click(const QString& file_name);
    void handle_name_change();
    void load();

    Scene& m_scene;
    MainLabels& m_labels;
    SceneChooser* m_chooser;
    ColourButton* m_cancel;
    QPushButton* m_load;
    bool m_keep_chemin = false; // the activation under way found Chemin gone
};

} // namespace motifs
