// Pictures imported as the scene: dropped onto the window, or chosen with "Import…" and its
// options; the decoding off the window's thread.

#include <QApplication>
#include <QFileInfo>
#include <QString>

#include "export/picture_import.h"
#include "windows/file_chooser.h"
#include "windows/import_options_dialog.h"
#include "windows/mainform.h"
#include "windows/message_box.h"
#include "windows/picture_drop.h"
#include "windows/picture_import_run.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

namespace {

// What a drop reads: motifs-import's defaults, but that the window's own sheets come back.
ImportOptions dropped_options() {
    ImportOptions options;
    options.find_grid = true;
    return options;
}

} // namespace

void Mainform::import_picture_file(const QString& path) {
    import_picture_file(path, dropped_options());
}

bool Mainform::importing() const {
    return m_import_run != nullptr;
}

void Mainform::import_picture_file(const QString& path, const ImportOptions& chosen,
                                   bool again_on_failure) {
    if (m_import_run != nullptr) {
        QApplication::beep(); // one import at a time
        return;
    }
    ImportOptions options = chosen;
    // The scene's room taken as the first N when none is chosen: the picture is decoded once,
    // and says whether it held more.
    const bool first_chosen = options.first > 0;
    if (!first_chosen) {
        options.first = Image_Max;
    }
    m_import_run = new PictureImportRun(
        this, {QFile::encodeName(path).toStdString()}, options, QFileInfo(path).fileName(),
        [this, first_chosen, again_on_failure](const SceneImport& outcome, const Scene& imported) {
            delete m_import_run;
            if (outcome.end == ImportEnd::Cancelled) {
                return;
            }
            if (!outcome.ok()) {
                // Import… again under the message, so that once the message is answered a
                // Return lands in the dialog, never on a cell of the grid.
                if (again_on_failure) {
                    show_import_dialog();
                }
                show_outside_message(this, u"picture"_s,
                                     QString::fromStdString(outcome.result.message()));
                return;
            }
            m_editor.replace_images(imported.Motifs, imported.Nombre_Images);
            if (outcome.images_left && !first_chosen) {
                show_outside_message(this, u"picture"_s,
                                     u"The picture holds more than %1 images; its first %1 are "
                                     "the scene's images."_s.arg(Image_Max));
            }
        });
}

void Mainform::show_import_dialog() {
    // Our own dialog, the same on every desktop, whose choice comes back without blocking and
    // which reads the folder away from the window's thread.
    auto* dialog = new FileChooser(this, u"Import"_s, FileChooser::Mode::Open, m_import_folder,
                                   {PictureDrop::file_filter()});
    dialog->setObjectName(u"import_dialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &FileChooser::file_chosen, this, [this](const QString& path) {
        m_import_folder = QFileInfo(path).absolutePath();
        auto* options = new ImportOptionsDialog(this, QFileInfo(path).fileName());
        options->setAttribute(Qt::WA_DeleteOnClose);
        connect(options, &QDialog::accepted, this,
                [this, options, path] { import_picture_file(path, options->options(), true); });
        options->open();
    });
    dialog->open();
}

} // namespace motifs
