// The onion skin in the real window: what it tints, and that it is a view only.

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

    // With the next image shown too, a dark cell lit in the next image alone takes the next
    // tint; the previous image's tint comes first. The last image has no next one.
    void the_next_image_shows_too_when_asked() {
        alt_o();
        QTest::keyClick(m_f->led(6, 5), Qt::Key_O, Qt::AltModifier | Qt::ShiftModifier);
        QVERIFY(m_f->find<QAction>(u"key_onion_skin_next"_s)->isChecked());
        m_f->type(u"1"_s); // image 2's column under image 1's row
        QCOMPARE(tints(), (QStringList{u"......"_s, u"n....."_s, u"n....."_s, u"n....."_s,
                                       u"n....."_s, u"n....."_s}));
        m_f->type(u"2"_s); // image 1's row before, image 3 empty after
        QCOMPARE(tints()[0], u".+++++"_s);
        QCOMPARE(tints()[1], u"......"_s);
        m_f->scene.cell(2, 3, 3) = 1;
        m_f->scene.cell(1, 4, 3) = 1; // lit in both: the previous image's tint
        m_f->type(u"2"_s);
        QCOMPARE(tints()[0], u".+++++"_s);
        QCOMPARE(tints()[1], u"...n.."_s);
        m_f->type(u"3"_s); // the last image: the previous alone
        QCOMPARE(tints()[2], u"+....."_s);
        QCOMPARE(tints()[1], u"+....."_s);
        QTest::keyClick(m_f->led(6, 5), Qt::Key_O, Qt::AltModifier | Qt::ShiftModifier);
        m_f->type(u"1"_s);
        QCOMPARE(tints(), QStringList(6, u"......"_s));
    }

    // Past the scene's last image a slot may still hold cells (a file may keep them): the
    // last image shows no next one from it.
    void the_last_image_has_no_next_image() {
        m_f->scene.cell(4, 2, 4) = 1;
        alt_o();
        QTest::keyClick(m_f->led(6, 5), Qt::Key_O, Qt::AltModifier | Qt::ShiftModifier);
        m_f->type(u"3"_s);
        QCOMPARE(tints()[3], u"+....."_s);
    }

    // Each tint reads against white and against the dark palette's window at 3 : 1 at least,
    // and lies apart from red, and from the other tint, by its hue.
    void the_tints_read_against_white_dark_and_red_data() {
        QTest::addColumn<QColor>("tint");
        QTest::newRow("previous") << Onion_Tint;
        QTest::newRow("next") << Onion_Next_Tint;
    }
    void the_tints_read_against_white_dark_and_red() {
        QFETCH(QColor, tint);
        const auto luminance = [](const QColor& colour) {
            const auto linear = [](double value) {
                return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
                   0.0722 * linear(colour.blueF());
        };
        const auto contrast = [&](const QColor& one, const QColor& other) {
            const double a = luminance(one) + 0.05;
            const double b = luminance(other) + 0.05;
            return std::max(a, b) / std::min(a, b);
        };
        const auto hue_apart = [](const QColor& one, const QColor& other) {
            const int apart = std::abs(one.hsvHue() - other.hsvHue());
            return std::min(apart, 360 - apart);
        };
        QVERIFY2(contrast(tint, White) >= 3.0, qPrintable(QString::number(contrast(tint, White))));
        // Fusion's dark window colour, the darkest a cell's surroundings get.
        const QColor dark_window(53, 53, 53);
        QVERIFY2(contrast(tint, dark_window) >= 3.0,
                 qPrintable(QString::number(contrast(tint, dark_window))));
        QVERIFY(hue_apart(tint, Red) >= 120);
        QVERIFY(hue_apart(Onion_Tint, Onion_Next_Tint) >= 45);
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

    // The grid's tints, a row a line: '+' the onion tint, 'n' the next image's, '.' none, '?'
    // any other.
    QStringList tints() const {
        QStringList rows;
        for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
            QString line;
            for (int column = 0; column < Grid_Columns; ++column) {
                const QColor tint = m_f->led(row, column)->tint();
                line += !tint.isValid()           ? u'.'
                        : tint == Onion_Tint      ? u'+'
                        : tint == Onion_Next_Tint ? u'n'
                                                  : u'?';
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
