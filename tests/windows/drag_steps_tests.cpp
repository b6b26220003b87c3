// A drag paints the image it began on and is a step of its own: playback moving on beneath
// it, or a key pressed before its release, never spreads it over other images or steps.

#include <memory>

#include <QMetaObject>
#include <QTest>
#include <QWindow>

#include "mainform_fixture.h"
#include "test_main.h"

namespace motifs::testing {

class DragStepsTests final : public QObject {
    Q_OBJECT

private slots:
    // A three-image scene on image 1, all dark.
    void init() {
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
        m_f->click(u"avancer"_s);
        m_f->click(u"avancer"_s);
        m_f->type(u"1"_s);
        QCOMPARE(m_f->scene.Nombre_Images, 3);
        m_f->back_to_the_window();
    }
    void cleanup() { m_f.reset(); }

    void a_drag_paints_where_it_began_while_playback_moves_on() {
        QWindow* handle = m_f->window.windowHandle();
        QTest::mousePress(handle, Qt::LeftButton, {}, m_f->led_centre(4, 0));
        QTest::mouseMove(handle, m_f->led_centre(4, 1));
        // Playback ticks beneath the drag: image 2 comes on the grid.
        QVERIFY(QMetaObject::invokeMethod(m_f->timer(), "timeout"));
        QCOMPARE(m_f->scene.Image_Courante, 2);
        QTest::mouseMove(handle, m_f->led_centre(4, 3));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, m_f->led_centre(4, 3));

        QCOMPARE(m_f->image(1)[3], u"####.."_s); // all of it in the image it began on
        QCOMPARE(m_f->image(2)[3], u"......"_s);
        QCOMPARE(m_f->grid(), m_f->image(2)); // the grid shows image 2 as it is
        QCOMPARE(m_f->scene.Nombre_Images, 3);

        // One step: one undo takes all of it back.
        m_f->back_to_the_window();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_f->image(1)[3], u"......"_s);
        QCOMPARE(m_f->scene.Image_Courante, 1);
    }

    void a_key_during_a_drag_ends_it_first() {
        QWindow* handle = m_f->window.windowHandle();
        QTest::mousePress(handle, Qt::LeftButton, {}, m_f->led_centre(4, 0));
        QTest::mouseMove(handle, m_f->led_centre(4, 2));
        // Ctrl+D with the button still held: the drag ends, then image 1 is duplicated.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(m_f->scene.Nombre_Images, 4);
        QCOMPARE(m_f->scene.Image_Courante, 2);
        QCOMPARE(m_f->image(2)[3], u"###..."_s);
        // The rest of the gesture paints nothing: its drag is over.
        QTest::mouseMove(handle, m_f->led_centre(4, 5));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, m_f->led_centre(4, 5));
        QCOMPARE(m_f->image(2)[3], u"###..."_s);
        QCOMPARE(m_f->image(1)[3], u"###..."_s);

        // Each undo takes back one step: the duplicate, then the drag.
        m_f->back_to_the_window();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_f->scene.Nombre_Images, 3);
        QCOMPARE(m_f->image(1)[3], u"###..."_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_f->image(1)[3], u"......"_s);
    }

private:
    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::DragStepsTests)

#include "drag_steps_tests.moc"
