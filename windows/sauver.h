#pragma once

#include <QWidget>

class QProgressBar;
class QPushButton;

namespace motifs {

class ColourButton;
class Drives;
class MainLabels;
class SceneChooser;
struct Scene;

/// The Save dialog "Save a file": name the scene and save it into Chemin. Its drive and
/// directory lists only steer its file list; it never changes Chemin. Every name change sets
/// Nom_Scene and the main window's path label. It blocks no other window, hides when it is
/// done, and is discarded when closed by its close box.
class Sauver final : public QWidget {
    Q_OBJECT

public:
    Sauver(Scene& scene, MainLabels& labels, Drives& drives, QWidget* parent = nullptr);

    /// What becoming the active window does: the progress bar goes to 0, the directory list
    /// takes Chemin, and the name field Nom_Scene, running its change handling.
    void handle_activation();

private:
    void create_controls();
    void handle_file_click(const QString& file_name);
    void handle_name_change();
    void save();
    QString name_path() const;

    Scene& m_scene;
    MainLabels& m_labels;
    SceneChooser* m_chooser;
    QProgressBar* m_progress;
    ColourButton* m_cancel;
    QPushButton* m_save;
};

} // namespace motifs
