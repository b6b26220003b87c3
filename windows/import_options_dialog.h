#pragma once

#include <QDialog>

#include "export/picture_import.h"

class QCheckBox;
class QSpinBox;

namespace motifs {

/// What "Import…" asks once a picture is chosen: motifs-import's options. The sheet's columns
/// start at "found from the picture", which reads a sheet motifs-export wrote as its columns
/// and anything else as one image.
class ImportOptionsDialog final : public QDialog {
    Q_OBJECT

public:
    ImportOptionsDialog(QWidget* parent, const QString& picture_name);

    /// The options as the fields hold them.
    ImportOptions options() const;
    /// Fills the fields, as options() gives them back.
    void set_options(const ImportOptions& options);

private:
    QSpinBox* m_columns;
    QSpinBox* m_threshold;
    QCheckBox* m_invert;
    QSpinBox* m_first;
    QCheckBox* m_frame_per_image;
};

} // namespace motifs
