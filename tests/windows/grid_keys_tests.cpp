#include "windows/grid_keys.h"

#include <memory>

#include <QApplication>
#include <QTest>

#include "mainform_fixture.h"
#include "test_main.h"

namespace motifs::testing {

class GridKeysTests final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
        m_f->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_f->window));
    }
    void cleanup() { m_f.reset(); }

    // From the cell at row, column, the keys in turn; the cell focused at the end.
    void arrow_keys_move_by_row_and_column_data() {
        QTest::addColumn<QPoint>("from"); // x: column, y: row
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("right") << QPoint(0, 1) << QList<int>{Qt::Key_Right} << QPoint(1, 1);
        QTest::newRow("down") << QPoint(2, 3) << QList<int>{Qt::Key_Down} << QPoint(2, 4);
        QTest::newRow("left") << QPoint(2, 3) << QList<int>{Qt::Key_Left} << QPoint(1, 3);
        QTest::newRow("up") << QPoint(2, 3) << QList<int>{Qt::Key_Up} << QPoint(2, 2);
        QTest::newRow("stops at the top left")
            << QPoint(0, 1) << QList<int>{Qt::Key_Up, Qt::Key_Left} << QPoint(0, 1);
        QTest::newRow("stops at the bottom right")
            << QPoint(5, 6) << QList<int>{Qt::Key_Down, Qt::Key_Right} << QPoint(5, 6);
        QTest::newRow("right at the row's end does not wrap")
            << QPoint(5, 2) << QList<int>{Qt::Key_Right} << QPoint(5, 2);
        QTest::newRow("a walk") << QPoint(0, 1)
                                << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up}
                                << QPoint(1, 2);
    }

    void arrow_keys_move_by_row_and_column() {
        QFETCH(QPoint, from);
        QFETCH(QList<int>, keys);
        QFETCH(QPoint, to);
        focus(from.y(), from.x());
        for (const int key : keys) {
            QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
        }
        QCOMPARE(QApplication::focusWidget(), m_f->led(to.y(), to.x()));
        // Moving paints nothing.
        QVERIFY(!m_f->grid().join(QString()).contains(u'#'));
    }

    void space_and_enter_toggle_the_focused_cell_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int{Qt::Key_Space};
        QTest::newRow("Return") << int{Qt::Key_Return};
        QTest::newRow("Enter on the keypad") << int{Qt::Key_Enter};
    }

    void space_and_enter_toggle_the_focused_cell() {
        QFETCH(int, key);
        focus(3, 4);
        QTest::keyClick(m_f->led(3, 4), static_cast<Qt::Key>(key));
        QCOMPARE(m_f->scene.cell(3, 4, 1), 1);
        QCOMPARE(m_f->led(3, 4)->colour(), Red);
        QTest::keyClick(m_f->led(3, 4), static_cast<Qt::Key>(key));
        QCOMPARE(m_f->scene.cell(3, 4, 1), 0);
        QCOMPARE(m_f->led(3, 4)->colour(), White);
    }

    // The grid is one stop of the tab order, entered again at the cell last focused.
    void tab_leaves_the_grid() {
        focus(4, 2);
        QTest::keyClick(m_f->led(4, 2), Qt::Key_Tab);
        QWidget* after = QApplication::focusWidget();
        QVERIFY(after != nullptr);
        QVERIFY2(!after->objectName().startsWith(u"Led_"), qPrintable(after->objectName()));

        QTest::keyClick(after, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), m_f->led(4, 2));
        QTest::keyClick(m_f->led(4, 2), Qt::Key_Backtab);
        QVERIFY(!QApplication::focusWidget()->objectName().startsWith(u"Led_"));
    }

private:
    void focus(int row, int column) const {
        m_f->led(row, column)->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), m_f->led(row, column));
    }

    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::GridKeysTests)

#include "grid_keys_tests.moc"
