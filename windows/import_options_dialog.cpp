#include "windows/import_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace motifs {

using namespace Qt::Literals::StringLiterals;

ImportOptionsDialog::ImportOptionsDialog(QWidget* parent, const QString& picture_name)
    : QDialog(parent), m_columns(new QSpinBox(this)), m_threshold(new QSpinBox(this)),
      m_invert(new QCheckBox(u"&Invert: light the dark parts"_s, this)),
      m_first(new QSpinBox(this)),
      m_frame_per_image(new QCheckBox(u"&One image a GIF frame, whatever its delay"_s, this)) {
    setObjectName(u"import_options"_s);
    setWindowTitle(u"Import %1"_s.arg(picture_name));

    m_columns->setObjectName(u"import_columns"_s);
    m_columns->setRange(0, Image_Max);
    m_columns->setSpecialValueText(u"found from the picture"_s);
    m_columns->setToolTip(u"A PNG sprite sheet's images a row, as motifs-export --grid writes "
                          "them"_s);
    m_threshold->setObjectName(u"import_threshold"_s);
    m_threshold->setRange(Threshold_Min, Threshold_Max);
    m_threshold->setSuffix(u" %"_s);
    m_invert->setObjectName(u"import_invert"_s);
    m_first->setObjectName(u"import_first"_s);
    m_first->setRange(0, Image_Max);
    m_first->setSpecialValueText(u"all, at most %1"_s.arg(Image_Max));
    m_frame_per_image->setObjectName(u"import_frame_per_image"_s);

    auto* form = new QFormLayout;
    form->addRow(u"Sprite sheet &columns:"_s, m_columns);
    form->addRow(u"&Threshold:"_s, m_threshold);
    form->addRow(QString(), m_invert);
    form->addRow(u"&First images:"_s, m_first);
    form->addRow(QString(), m_frame_per_image);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"&Import"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    ImportOptions defaults;
    defaults.find_grid = true;
    set_options(defaults);
}

ImportOptions ImportOptionsDialog::options() const {
    ImportOptions options;
    options.grid_columns = m_columns->value();
    options.find_grid = options.grid_columns == 0;
    options.threshold = m_threshold->value();
    options.invert = m_invert->isChecked();
    options.first = m_first->value();
    options.frame_per_image = m_frame_per_image->isChecked();
    return options;
}

void ImportOptionsDialog::set_options(const ImportOptions& options) {
    m_columns->setValue(options.grid_columns);
    m_threshold->setValue(options.threshold);
    m_invert->setChecked(options.invert);
    m_first->setValue(options.first);
    m_frame_per_image->setChecked(options.frame_per_image);
}

} // namespace motifs
