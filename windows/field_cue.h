#pragma once

#include <QWidget>

class QLineEdit;

namespace motifs {

/// The sign that the image-number field's text names no image: a red frame drawn over the
/// field's own edge, without moving or resizing it, with a tooltip and an accessible
/// description that give the numbers it takes. Hidden while the field names an image.
class FieldCue final : public QWidget {
    Q_OBJECT

public:
    explicit FieldCue(QLineEdit* field);

    void show_names_no_image(bool names_none);

    /// The frame's width in pixels, along every edge of the field.
    static constexpr int Frame_Width = 2;

    /// What the field takes, as its tooltip and description say while it names no image.
    static QString range_text();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_field;
};

} // namespace motifs
