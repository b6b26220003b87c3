#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

namespace motifs {

/// Fills a ring `width` pixels wide along the inside of `edge`: the windows' focus rings and
/// cues, drawn solid so that they read on any colour beneath.
inline void paint_ring(QPainter& painter, const QRect& edge, int width, const QColor& colour) {
    painter.fillRect(edge.left(), edge.top(), edge.width(), width, colour);
    painter.fillRect(edge.left(), edge.bottom() - width + 1, edge.width(), width, colour);
    painter.fillRect(edge.left(), edge.top(), width, edge.height(), colour);
    painter.fillRect(edge.right() - width + 1, edge.top(), width, edge.height(), colour);
}

} // namespace motifs
