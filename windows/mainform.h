#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <QMainWindow>
#include <QPointer>

#include "scene/editor.h"
#include "scene/scene.h"
#include "scene/scene_view.h"
#include "windows/commands.h"
#include "windows/main_labels.h"

class QLabel;
class QLineEdit;
class QMenu;
class QTimer;

namespace motifs {

class About;
class Charger;
class ColourButton;
class FieldCue;
class GridDrag;
class GridMenu;
class ImagesWindow;
class OnionSkin;
class PathLabel;
class PictureImportRun;
struct ImportOptions;
class Sauver;

/// The start-up window and the scene's view: the LED grid, the image-number field with its
/// navigation buttons, playback, "Generate file", "Exit" and the menu. Every rule is the
/// editor's; the window only shows its effects and owns the playback timer.
class Mainform final : public QMainWindow, public SceneView, public MainLabels {
    Q_OBJECT

public:
    /// Ends the process at once: no destructors, no questions, nothing saved.
    static void end_process_now();

    /// Builds the window and gives the scene its start-up values. `end_process` is what
    /// Quitter calls once the windows are hidden; only tests pass one that returns.
    explicit Mainform(Scene& scene, std::function<void()> end_process = end_process_now,
                      QWidget* parent = nullptr);

    /// Afficher_Image: paints image `image` (a store slot 0..100) onto the grid.
    void show_image(std::int16_t image) override;
    bool cell_shown_lit(int row, int column) const override;
    void show_cell(int row, int column, bool lit) override;
    /// Sets the field's text without running its change rule: the editor runs it itself.
    void set_image_field_text(const std::string& text) override;
    std::string image_field_text() const override;
    void refuse_step(const std::string& why) override;
    void show_image_field_names_no_image(bool names_none) override;
    void set_count_label(std::int16_t count) override;
    bool playback_shown_running() const override;
    void show_playback_running(bool running) override;
    void set_playback_timer(bool enabled) override;
    void set_playback_interval(std::int16_t milliseconds) override;
    std::string path_label_text() const override;
    void set_path_label_text(const std::string& text) override;
    void set_path_label(const QString& text) override;

    /// Hides every window, stops playback and ends the process, whatever is open.
    void Quitter();

    /// Show the Load and Save dialogs without blocking, creating them when they are not there.
    void show_load_dialog();
    void show_save_dialog();
    /// Shows the About window without blocking, creating it when it is not there.
    void show_about();
    /// Shows the Images window without blocking, creating it when it is not there.
    void show_images();

    /// Loads the scene file at `path` itself, as the Load dialog's "Load" does: the file read,
    /// Chemin and Nom_Scene from the path (the name without its ".scn"), the labels updated,
    /// one step of the history. A file that cannot be read says why in a message and leaves
    /// the scene, Chemin and Nom_Scene as they were.
    void open_scene_file(const QString& path);
    /// The scene file named on the command line, opened as open_scene_file does, except that
    /// the history begins with it: undo never goes behind the file the program started with.
    void open_start_up_scene_file(const QString& path);

    /// Imports the GIF or PNG at `path` as the scene (its frames become the images, one step;
    /// Chemin and Nom_Scene stay), as motifs-import reads it by default but that a sheet
    /// motifs-export wrote is read as its columns; a picture of more than 100 images gives its
    /// first 100 and says so. The import runs off the window's thread and the scene changes
    /// when it is whole. A picture that cannot be read says why in a message and changes
    /// nothing. In mainform_import.cpp, with the rest of Import….
    void import_picture_file(const QString& path);
    /// With `again_on_failure`, as Import… does: a failure's message is followed by Import…
    /// again, so that a Return meant for it never lands on a cell of the grid.
    void import_picture_file(const QString& path, const ImportOptions& options,
                             bool again_on_failure = false);
    /// Whether an import is under way.
    bool importing() const;
    /// "Import…": a file dialog for a picture to import in the folder of the last one, then
    /// its options, shown without blocking.
    void show_import_dialog();

    /// Takes a recovered drawing as a load takes a file: its cells, count, Chemin and Nom_Scene,
    /// the labels, one step of the history; then goes to the image it had current. Writes no
    /// file. In mainform_recovery.cpp.
    void restore_recovered(const Scene& recovered);

    /// The window's commands: each with its keys, and the grid's menu built from them.
    CommandTable& commands() { return m_commands; }

signals:
    /// show_image or show_cell painted the grid: what it shows may have changed.
    void grid_painted();
    /// The count or the path label changed: the scene may have too.
    void labels_changed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    /// The field and the Speed bar keeping their own keys.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// A step to another image (next or previous), announced to screen readers once taken.
    void take_step(void (SceneEditor::*rule)());
    /// Tells screen readers the current image's number and the count, from the window `from`.
    void announce_current_image(QWidget* from);
    void create_grid(QWidget* central);
    void create_scene_frame(QWidget* central);
    void create_speed_frame(QWidget* central);
    void create_buttons(QWidget* central);
    void create_menus();
    /// The table of commands, in mainform_commands.cpp.
    void create_commands();
    /// The commands of the grid's menu on the current image and its place.
    void add_image_commands();
    /// The commands that show the scene in other ways: the onion skin, the Images window.
    void add_view_commands();
    /// The onion skin over the grid and its command, in mainform_onion_skin.cpp.
    void add_onion_skin();
    /// The Images window's command, in mainform_images.cpp with the rest of its wiring.
    void add_images_window();
    /// Import… and Export… in the File menu too, where desktop users look for them: after
    /// Save, so that Open, Save and Exit keep their order.
    void add_file_commands();
    /// Types `image` into the image-number field, so that the field's rule runs as for a user.
    void type_image_number(int image);
    /// The scene on view may have changed: the Images window follows.
    void images_changed();
    /// Ctrl+T: shows the Images window, or closes it when it is the active window.
    void images_command();
    /// Closes the Images window and gives the grid the focus back.
    void close_images();

    ColourButton* led(int row, int column) const { return m_leds[row - First_Grid_Row][column]; }

    void fichier_objet_clicked();

    Scene& m_scene;
    SceneEditor m_editor;
    std::function<void()> m_end_process;
    CommandTable m_commands;

    std::array<std::array<ColourButton*, Grid_Columns>, Grid_Rows> m_leds{};
    QWidget* m_speed = nullptr;
    GridDrag* m_drag = nullptr;
    GridMenu* m_grid_menu = nullptr;
    QMenu* m_file_menu = nullptr;
    OnionSkin* m_onion = nullptr;
    QLineEdit* m_image_field = nullptr;
    FieldCue* m_field_cue = nullptr;
    QLabel* m_count_label = nullptr;
    PathLabel* m_path_label = nullptr;
    ColourButton* m_auto = nullptr;
    QTimer* m_playback_timer = nullptr;
    QPointer<About> m_about;
    QPointer<Charger> m_charger;
    ScenePlace m_place_before_dialog; // where the scene stood when the Load dialog came up
    QPointer<Sauver> m_sauver;
    QPointer<ImagesWindow> m_images;
    QPointer<PictureImportRun> m_import_run;
    QString m_import_folder; // where Import… found its last picture
};

} // namespace motifs
