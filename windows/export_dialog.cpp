#include "windows/export_dialog.h"

#include <algorithm>
#include <iterator>

#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "files/atomic_write.h"
#include "scene/paths.h"
#include "scene/playback_interval.h"
#include "scene/scene.h"
#include "windows/file_chooser.h"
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

// The extension without its dot.
QString suffix_of(int index) {
    return QString::fromLatin1(format_extension(Export_Types[index].format)).mid(1);
}

// What each format takes beyond the images, as motifs-export's options say.
bool takes_interval(Format format) {
    return format == Format::C || format == Format::Json || format == Format::Gif;
}
bool takes_scale(Format format) {
    return format == Format::Png || format == Format::Gif;
}

// The fields under the dialog's file type, each enabled where the format has it.
struct OptionFields {
    QSpinBox* interval;
    QSpinBox* scale;
    QSpinBox* grid;
    QLineEdit* name;

    void follow(int index) const {
        const Format format = Export_Types[index].format;
        interval->setEnabled(takes_interval(format));
        scale->setEnabled(takes_scale(format));
        grid->setEnabled(format == Format::Png);
        name->setEnabled(format == Format::C);
    }

    ExportOptions options(int index) const {
        ExportOptions chosen;
        chosen.format = Export_Types[index].format;
        chosen.interval_ms = interval->value();
        chosen.scale = scale->value();
        chosen.grid_columns = grid->value();
        chosen.name = name->text().trimmed().toStdString();
        return chosen;
    }
};

QSpinBox* spin_box(const QString& name, int least, int most, int value, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(least, most);
    box->setValue(value);
    return box;
}

OptionFields add_option_fields(FileChooser* dialog, int interval_ms) {
    auto* box = new QWidget(dialog);
    box->setObjectName(u"export_options"_s);
    auto* form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    OptionFields fields{
        spin_box(u"interval"_s, Interval_Min, Interval_Max, interval_ms, box),
        spin_box(u"scale"_s, Scale_Min, Scale_Max, Scale_Default, box),
        spin_box(u"grid"_s, 0, Image_Max, 0, box),
        new QLineEdit(box),
    };
    fields.interval->setSuffix(u" ms"_s);
    fields.scale->setSuffix(u" pixels an LED"_s);
    // 0 is motifs-export's default: the whole scene in one row.
    fields.grid->setSpecialValueText(u"all in one row"_s);
    fields.name->setObjectName(u"name"_s);
    // Empty, motifs-export's default: the scene's name made a C name.
    fields.name->setPlaceholderText(u"from the scene's name"_s);
    form->addRow(u"&Interval between images:"_s, fields.interval);
    form->addRow(u"S&cale:"_s, fields.scale);
    form->addRow(u"Images a &row:"_s, fields.grid);
    form->addRow(u"&Array name:"_s, fields.name);
    dialog->add_fields(box);
    return fields;
}

} // namespace

int export_format_count() {
    return static_cast<int>(std::size(Export_Types));
}

QString export_file_type(int index) {
    return u"%1 (*.%2)"_s.arg(QString::fromLatin1(Export_Types[index].caption), suffix_of(index));
}

Format export_format(int index) {
    return Export_Types[index].format;
}

int export_format_named_by(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    for (int index = 0; index < export_format_count(); ++index) {
        if (suffix.compare(suffix_of(index), Qt::CaseInsensitive) == 0) {
            return index;
        }
    }
    return -1;
}

FileResult export_scene_as(const Scene& scene, const std::string& path, ExportOptions options) {
    options.program = "motifs";
    std::string bytes;
    if (FileResult formatted = format_scene(scene, scene_file_path(scene), options, bytes);
        !formatted.ok()) {
        return formatted;
    }
    return write_file_atomically(path, bytes);
}

FileChooser* open_export_dialog(QWidget* parent, const Scene& scene, int interval_ms) {
    QStringList types;
    for (int index = 0; index < export_format_count(); ++index) {
        types << export_file_type(index);
    }
    // Beside the scene, under its name: where motifs-export would write it too.
    const QFileInfo beside(to_qt_path(scene_file_path(scene)));
    // Our own dialog, the same on every desktop, which has room for the format's fields and
    // reads the folder away from the window's thread.
    auto* dialog =
        new FileChooser(parent, u"Export"_s, FileChooser::Mode::Save, beside.absolutePath(), types);
    dialog->setObjectName(u"Export"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->set_name(beside.completeBaseName() + u'.' + suffix_of(0));
    const OptionFields fields = add_option_fields(dialog, interval_ms);
    fields.follow(0);
    // The name's extension follows the type chosen, when it is one of the formats'.
    QObject::connect(dialog, &FileChooser::type_chosen, dialog,
                     [fields](int index) { fields.follow(index); });
    QObject::connect(dialog, &FileChooser::file_chosen, dialog,
                     [dialog, parent, &scene, fields](const QString& file) {
                         // The extension typed names the format, as image editors take it; a name
                         // without one of them is written in the type chosen, whose extension the
                         // dialog added.
                         int index = export_format_named_by(file);
                         if (index < 0) {
                             index = dialog->type_index();
                         }
                         const FileResult result =
                             export_scene_as(scene, to_scene_path(file), fields.options(index));
                         if (!result.ok() || result.has_warning()) {
                             show_message(parent, QString::fromStdString(result.message()));
                         }
                     });
    dialog->open();
    return dialog;
}

} // namespace motifs
