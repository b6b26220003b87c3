#include "windows/field_cue.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

#include "scene/scene.h"
#include "windows/colours.h"
#include "windows/ring.h"

namespace motifs {

FieldCue::FieldCue(QLineEdit* field) : QWidget(field), m_field(field) {
    setObjectName(QStringLiteral("image_field_cue"));
    // A picture over the field only: clicks and keys still go to the field beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(field->rect());
    field->installEventFilter(this);
    hide();
}

QString FieldCue::range_text() {
    return QStringLiteral("0 to %1").arg(Image_Max);
}

void FieldCue::show_names_no_image(bool names_none) {
    if (names_none == !isHidden()) {
        return;
    }
    setVisible(names_none);
    m_field->setToolTip(names_none ? QStringLiteral("No such image: ") + range_text() : QString());
    m_field->setAccessibleDescription(names_none ? range_text() : QString());
}

bool FieldCue::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::Resize) {
        setGeometry(m_field->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void FieldCue::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    paint_ring(painter, rect(), Frame_Width, Red);
}

} // namespace motifs
