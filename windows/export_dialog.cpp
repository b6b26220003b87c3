#include "windows/export_dialog.h"

#include <iterator>

#include <QFileDialog>
#include <QFileInfo>

#include "export/formats.h"
#include "files/atomic_write.h"
#include "scene/paths.h"
#include "scene/scene.h"
#include "windows/message_box.h"
#include "windows/path_text.h"

namespace motifs {

namespace {

using namespace Qt::Literals::StringLiterals;

struct ExportType {
    Format format;
    const char* caption;
};

constexpr ExportType Export_Types[] = {
    {Format::C, "C header"},    {Format::Hex, "Hex"}, {Format::Json, "JSON"},
    {Format::Png, "PNG sheet"}, {Format::Gif, "GIF"},
};

// The extension without its dot, as a file dialog's default suffix takes it.
QString suffix_of(int index) {
    return QString::fromLatin1(format_extension(Export_Types[index].format)).mid(1);
}

} // namespace

int export_format_count() {
    return static_cast<int>(std::size(Export_Types));
}

QString export_file_type(int index) {
    return u"%1 (*.%2)"_s.arg(QString::fromLatin1(Export_Types[index].caption), suffix_of(index));
}

FileResult export_scene_as(const Scene& scene, int index, const std::string& path,
                           int interval_ms) {
    ExportOptions options;
    options.format = Export_Types[index].format;
    options.interval_ms = interval_ms;
    std::string bytes;
    if (FileResult formatted = format_scene(scene, scene_file_path(scene), options, bytes);
        !formatted.ok()) {
        return formatted;
    }
    return write_file_atomically(path, bytes);
}

QFileDialog* open_export_dialog(QWidget* parent, const Scene& scene,
                                std::function<int()> interval) {
    auto* dialog = new QFileDialog(parent, u"Export"_s);
    dialog->setObjectName(u"Export"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    QStringList types;
    for (int index = 0; index < export_format_count(); ++index) {
        types << export_file_type(index);
    }
    dialog->setNameFilters(types);
    dialog->setDefaultSuffix(suffix_of(0));
    // Beside the scene, under its name: where motifs-export would write it too.
    const QFileInfo beside(to_qt_path(scene_file_path(scene)));
    dialog->setDirectory(beside.absolutePath());
    dialog->selectFile(beside.completeBaseName() + u'.' + suffix_of(0));
    QObject::connect(
        dialog, &QFileDialog::filterSelected, dialog, [dialog, types](const QString& type) {
            const auto index = static_cast<int>(types.indexOf(type));
            if (index < 0) {
                return;
            }
            dialog->setDefaultSuffix(suffix_of(index));
            // A name that ends in another format's extension takes this one's instead.
            const QFileInfo chosen(dialog->selectedFiles().value(0));
            for (int other = 0; other < export_format_count(); ++other) {
                if (other != index &&
                    chosen.suffix().compare(suffix_of(other), Qt::CaseInsensitive) == 0) {
                    dialog->selectFile(chosen.completeBaseName() + u'.' + suffix_of(index));
                }
            }
        });
    QObject::connect(
        dialog, &QFileDialog::fileSelected, dialog,
        [dialog, parent, &scene, interval = std::move(interval), types](const QString& file) {
            const auto index = static_cast<int>(types.indexOf(dialog->selectedNameFilter()));
            const FileResult result =
                export_scene_as(scene, index < 0 ? 0 : index, to_scene_path(file), interval());
            if (!result.ok() || result.has_warning()) {
                show_message(parent, QString::fromStdString(result.message()));
            }
        });
    dialog->open();
    return dialog;
}

} // namespace motifs
