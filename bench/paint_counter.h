#pragma once

#include <cstdint>

#include <QEvent>
#include <QObject>

namespace motifs::bench {

/// Counts the paint events of the widgets it watches, so that every run can show its repaints
/// really happened rather than being put off.
class PaintCounter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++m_paints;
        }
        return false;
    }

    std::int64_t paints() const { return m_paints; }

private:
    std::int64_t m_paints = 0;
};

} // namespace motifs::bench
