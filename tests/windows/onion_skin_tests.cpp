// The onion skin in the real window: what it tints, and that it is a view only.

#include <memory>

#include <QAccessible>
#include <QAction>
#include <QTest>

#include "mainform_fixture.h"
#include "test_main.h"

namespace motifs::testing {

namespace {

// Image 1 lights its first row, image 2 its first column, image 3 nothing.
Scene three_images() {
    Scene scene;
    for (int column = 0; column < Grid_Columns; ++column) {
        scene.cell(First_Grid_Row, column, 1) = 1;
    }
    for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
        scene.cell(row, 0, 2) = 1;
    }
    scene.cell(3, 3, 2) = 7; // no 1: shows dark, and tints nothing after it
    return scene;
}

} // namespace

class OnionSkinTests final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_f = std::make_unique<MainformFixture>(three_images());
        QVERIFY(m_f->ready);
        m_f->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_f->window));
        m_f->click(u"avancer"_s);
        m_f->click(u"avancer"_s);
        m_f->type(u"2"_s);
        m_f->led(6, 5)->setFocus(Qt::TabFocusReason);
    }
    void cleanup() { m_f.reset(); }

    void off_at_start_and_alt_o_switches_it() {
        QCOMPARE(tints(), QStringList(6, u"......"_s));
        QVERIFY(!onion()->isChecked());
        alt_o();
        QVERIFY(onion()->isChecked());
        // On image 2: the first row of image 1, but where image 2 is lit itself.
        QCOMPARE(tints(), (QStringList{u".+++++"_s, u"......"_s, u"......"_s, u"......"_s,
                                       u"......"_s, u"......"_s}));
        alt_o();
        QCOMPARE(tints(), QStringList(6, u"......"_s));
    }

    void the_tint_follows_the_image_on_view() {
        alt_o();
        m_f->click(u"avancer"_s); // image 3 under image 2's column
        QCOMPARE(tints(), (QStringList{u"+....."_s, u"+....."_s, u"+....."_s, u"+....."_s,
                                       u"+....."_s, u"+....."_s}));
        m_f->type(u"1"_s); // image 1 has no previous image
        QCOMPARE(tints(), QStringList(6, u"......"_s));
        m_f->click(u"Auto"_s);
        QTRY_COMPARE(m_f->field()->text(), u"3"_s);
        QCOMPARE(tints()[0], u"+....."_s);
        m_f->click(u"Auto"_s);
    }

    // A tinted cell is a dark cell to every rule and every reader; the picture alone differs.
    void a_tinted_cell_is_a_dark_one() {
        alt_o();
        const Scene before = m_f->scene;
        ColourButton* cell = m_f->led(1, 3);
        QCOMPARE(cell->tint(), Onion_Tint);
        QCOMPARE(cell->colour(), White);
        QVERIFY(!QAccessible::queryAccessibleInterface(cell)->state().checked);
        QCOMPARE(m_f->scene, before);
        QCOMPARE(cell->grab().toImage().pixelColor(cell->rect().center()), Onion_Tint);

        m_f->click_led(1, 3);
        QCOMPARE(m_f->scene.cell(1, 3, 2), 1);
        QCOMPARE(cell->colour(), Red);
        QVERIFY(!cell->tint().isValid());
        QCOMPARE(cell->grab().toImage().pixelColor(cell->rect().center()), Red);
        QVERIFY(QAccessible::queryAccessibleInterface(cell)->state().checked);
        m_f->click_led(1, 3);
        QCOMPARE(cell->tint(), Onion_Tint);
        // The onion skin's switch was no step: undo takes back the clicks alone.
        press_undo();
        press_undo();
        QCOMPARE(m_f->scene, before);
    }

    void a_change_of_the_previous_image_shows_when_it_comes_back() {
        alt_o();
        m_f->type(u"1"_s);
        m_f->click_led(2, 4); // lit in image 1: image 2 shows it tinted
        m_f->type(u"2"_s);
        QCOMPARE(tints()[1], u"....+."_s);
    }

private:
    QAction* onion() const { return m_f->find<QAction>(u"key_onion_skin"_s); }
    void alt_o() const { QTest::keyClick(m_f->led(6, 5), Qt::Key_O, Qt::AltModifier); }
    void press_undo() const { QTest::keyClick(m_f->led(6, 5), Qt::Key_Z, Qt::ControlModifier); }

    // The grid's tints, a row a line: '+' the onion tint, '.' none, '?' any other.
    QStringList tints() const {
        QStringList rows;
        for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
            QString line;
            for (int column = 0; column < Grid_Columns; ++column) {
                const QColor tint = m_f->led(row, column)->tint();
                line += !tint.isValid() ? u'.' : tint == Onion_Tint ? u'+' : u'?';
            }
            rows << line;
        }
        return rows;
    }

    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::OnionSkinTests)

#include "onion_skin_tests.moc"
