// The image-number field says when its number names no image: a red frame over its own look,
// a tooltip and an accessible description with the numbers it takes, gone as soon as the
// number is valid again; no control of the window moves or changes size for it.

#include <map>
#include <memory>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QTest>

#include "mainform_fixture.h"
#include "test_main.h"
#include "windows/colours.h"
#include "windows/field_cue.h"

namespace motifs::testing {

namespace {

std::map<QString, QRect> geometries(const QWidget& window) {
    std::map<QString, QRect> placed;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->objectName().isEmpty() && widget->isVisible()) {
            placed[widget->objectName()] = widget->geometry();
        }
    }
    return placed;
}

QPalette dark_palette() {
    QPalette palette;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        palette.setColor(role, QColor(45, 45, 48));
    }
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, QColor(230, 230, 230));
    }
    return palette;
}

} // namespace

class FieldCueTests final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
        for (int step = 0; step < 9; ++step) {
            m_f->click(u"avancer"_s); // image 10 of ten
        }
    }
    void cleanup() {
        m_f.reset();
        QApplication::setPalette(QPalette());
    }

    void a_number_that_names_no_image_shows_until_it_does_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light theme") << false;
        QTest::newRow("dark theme") << true;
    }

    void a_number_that_names_no_image_shows_until_it_does() {
        QFETCH(bool, dark);
        QApplication::setPalette(dark ? dark_palette() : QPalette());
        QLineEdit* field = m_f->field();
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(field);
        const std::map<QString, QRect> placed = geometries(m_f->window);
        const QImage valid = field->grab().toImage();
        QVERIFY(spoken->text(QAccessible::Description).isEmpty());

        m_f->type(u"101"_s);                     // "1", "10", then "101"
        QCOMPARE(m_f->scene.Image_Courante, 10); // the Part's rule: the grid keeps image 10
        const QImage refused = field->grab().toImage();
        QVERIFY(refused != valid);
        for (const QPoint point :
             {QPoint(0, 9), QPoint(1, 9), QPoint(16, 0), QPoint(16, 18), QPoint(32, 9)}) {
            QCOMPARE(refused.pixelColor(point), Red);
        }
        QCOMPARE(spoken->text(QAccessible::Description), FieldCue::range_text());
        QVERIFY(field->toolTip().contains(FieldCue::range_text()));
        for (const auto& [name, geometry] : placed) {
            QCOMPARE(m_f->find(name)->geometry(), geometry);
        }
        QCOMPARE(field->geometry(), QRect(368, 40, 33, 19));

        // One key back to "10", an image again: the cue goes at once.
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), u"10"_s);
        QVERIFY(spoken->text(QAccessible::Description).isEmpty());
        QVERIFY(field->toolTip().isEmpty());
        const QImage again = field->grab().toImage();
        for (const QPoint point : {QPoint(0, 9), QPoint(16, 0), QPoint(16, 18), QPoint(32, 9)}) {
            QVERIFY(again.pixelColor(point) != Red);
        }
    }

    // The cue is a picture only: the field keeps the clicks and the keys.
    void the_cue_leaves_the_field_its_input() {
        m_f->type(u"200"_s);
        QTest::mouseClick(m_f->field(), Qt::LeftButton, {}, QPoint(5, 9));
        QVERIFY(m_f->field()->hasFocus());
        QTest::keyClick(m_f->field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(m_f->field(), u"3"_s);
        QCOMPARE(m_f->scene.Image_Courante, 3);
        QVERIFY(m_f->field()->accessibleDescription().isEmpty());
    }

private:
    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::FieldCueTests)

#include "field_cue_tests.moc"
