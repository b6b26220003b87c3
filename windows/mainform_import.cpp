// Pictures imported as the scene: dropped onto the window, or chosen with "Import…".

#include <QFileDialog>
#include <QString>

#include "export/picture_import.h"
#include "windows/mainform.h"
#include "windows/message_box.h"
#include "windows/picture_drop.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

void Mainform::import_picture_file(const QString& path) {
    const std::vector<std::string> paths{QFile::encodeName(path).toStdString()};
    Scene imported;
    ImportOptions options;
    // The scene's room taken as the first N: the picture is decoded once, and says whether it
    // held more.
    options.first = Image_Max;
    const SceneImport result = import_scene(paths, options, imported);
    if (!result.ok()) {
        show_outside_message(this, u"picture"_s, QString::fromStdString(result.result.message()));
        return;
    }
    m_editor.replace_images(imported.Motifs, imported.Nombre_Images);
    if (result.images_left) {
        show_outside_message(this, u"picture"_s,
                             u"The picture holds more than %1 frames; its first %1 are the scene's "
                             "images."_s.arg(Image_Max));
    }
}

void Mainform::show_import_dialog() {
    // Qt's own dialog, the same on every desktop, whose choice comes back without blocking.
    auto* dialog = new QFileDialog(this, u"Import"_s, {}, PictureDrop::file_filter());
    dialog->setObjectName(u"import_dialog"_s);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& path) { import_picture_file(path); });
    dialog->open();
}

} // namespace motifs
