#pragma once

// What the main window's tests share: a window on its own scene whose Quitter only counts,
// named access to its controls, and the grid read back as text.

#include <functional>
#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "scene/scene.h"
#include "windows/colour_button.h"
#include "windows/colours.h"
#include "windows/mainform.h"

#include "message_box_guard.h"

namespace motifs::testing {

using namespace Qt::Literals::StringLiterals;

struct MainformFixture {
    /// The window on `start`, whose store it keeps (the start-up rule leaves the cells alone).
    explicit MainformFixture(Scene start = {}) : scene(std::move(start)) {
        window.show();
        ready = QTest::qWaitForWindowExposed(&window);
    }

    template <typename T = QWidget> T* find(const QString& name) const {
        return window.findChild<T*>(name);
    }
    QAbstractButton* button(const QString& name) const { return find<QAbstractButton>(name); }
    ColourButton* led(int row, int column) const {
        return find<ColourButton>(u"Led_%1_%2"_s.arg(row).arg(column));
    }
    QLineEdit* field() const { return find<QLineEdit>(u"Numero_Image"_s); }
    QString count_label() const { return find<QLabel>(u"Label1"_s)->text(); }
    QTimer* timer() const { return find<QTimer>(u"Timer1"_s); }
    QColor auto_colour() const { return find<ColourButton>(u"Auto"_s)->colour(); }

    /// The centre of a cell in the window's coordinates, where a pointer aimed at it lands.
    QPoint led_centre(int row, int column) const {
        return led(row, column)->mapTo(&window, led(row, column)->rect().center());
    }

    /// The window active again after a dialog or a message, the focus on a cell, as after the
    /// user clicked back into it.
    void back_to_the_window() {
        window.activateWindow();
        QTRY_VERIFY(window.isActiveWindow());
        led(1, 1)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), led(1, 1));
    }

    void click(const QString& name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    void click_led(int row, int column) const {
        QTest::mouseClick(led(row, column), Qt::LeftButton);
    }

    /// Replaces the field's text by typing, one key at a time, as a user would.
    void type(const QString& text) const {
        field()->setFocus();
        QTest::keyClick(field(), Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) {
            QTest::keyClick(field(), Qt::Key_Backspace);
        }
        QTest::keyClicks(field(), text);
    }

    /// The grid as the buttons show it, a row a line: '#' red, '.' white, '?' anything else.
    QStringList grid() const {
        QStringList rows;
        for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
            QString line;
            for (int column = 0; column < Grid_Columns; ++column) {
                const QColor colour = led(row, column)->colour();
                line += colour == Red ? u'#' : colour == White ? u'.' : u'?';
            }
            rows << line;
        }
        return rows;
    }

    /// Image `image` of the store as the grid should show it.
    QStringList image(int image) const {
        QStringList rows;
        for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
            QString line;
            for (int column = 0; column < Grid_Columns; ++column) {
                line += scene.cell(row, column, image) == 1 ? u'#' : u'.';
            }
            rows << line;
        }
        return rows;
    }

    /// Lights a different set of cells in each image 0..100, so any two images look apart.
    void fill_every_image() {
        for (int image = 0; image < Slots; ++image) {
            for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
                for (int column = 0; column < Grid_Columns; ++column) {
                    const int bit = (row - First_Grid_Row) * Grid_Columns + column;
                    scene.cell(row, column, image) =
                        static_cast<std::int16_t>((image >> (bit % 7)) & 1);
                }
            }
        }
    }

    Scene scene;
    int ended = 0;
    Mainform window{scene, [this] {
                        ++ended;
                    }};
    bool ready = false;
};

/// Runs `action` and returns the text of every modal message box that came up meanwhile,
/// pressing OK in each, or running `in_box` instead when one is given.
inline QStringList collect_message_boxes(const std::function<void()>& action,
                                         const std::function<void()>& in_box = {}) {
    const AwaitMessageBoxes awaiting;
    QStringList texts;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        texts << box->text();
        if (in_box) {
            in_box();
        } else {
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start(5);
    action();
    // A message about outside input is shown without waiting: it is answered here.
    static_cast<void>(QTest::qWaitFor(
        [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box == nullptr || !box->isVisible();
        },
        5000));
    return texts;
}

} // namespace motifs::testing
