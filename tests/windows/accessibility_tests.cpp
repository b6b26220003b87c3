// What a screen reader and a dark desktop theme make of the windows: accessible names and
// states, text colours against the fixed backgrounds, and the focus ring on coloured buttons.

#include <cmath>
#include <memory>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>

#include "dialog_test_support.h"
#include "mainform_fixture.h"
#include "scene/scene.h"
#include "test_main.h"
#include "windows/charger.h"
#include "windows/colour_button.h"
#include "windows/colours.h"
#include "windows/dialog_look.h"
#include "windows/sauver.h"

namespace motifs::testing {

namespace {

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor& one, const QColor& other) {
    const double lighter = std::max(luminance(one), luminance(other));
    const double darker = std::min(luminance(one), luminance(other));
    return (lighter + 0.05) / (darker + 0.05);
}

// A dark theme as desktops give it: light text on dark surfaces.
QPalette dark_palette() {
    QPalette palette;
    const QColor surface(45, 45, 48);
    const QColor text(230, 230, 230);
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        palette.setColor(role, surface);
    }
    palette.setColor(QPalette::AlternateBase, surface.lighter(120));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, text);
    }
    return palette;
}

QAccessibleInterface* accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

class AccessibilityTests final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        qputenv("HOME", m_home->path().toUtf8());
        m_drives = std::make_unique<Drives>(make_drives({u"/"_s}));
        QApplication::setPalette(dark_palette());
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
    }
    void cleanup() {
        m_f.reset();
        m_drives.reset();
        m_home.reset();
        QApplication::setPalette(QPalette());
    }

    void cells_are_named_by_row_and_column_and_tell_lit_or_dark() {
        m_f->click_led(2, 3);
        for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
            for (int column = 0; column < Grid_Columns; ++column) {
                QAccessibleInterface* cell = accessible(m_f->led(row, column));
                QVERIFY(cell != nullptr);
                QCOMPARE(cell->text(QAccessible::Name),
                         u"Row %1, column %2"_s.arg(row).arg(column + 1));
                QVERIFY(cell->state().checkable);
                QCOMPARE(bool(cell->state().checked), row == 2 && column == 3);
            }
        }
        // Showing another image changes the states with the colours.
        m_f->click(u"avancer"_s);
        QVERIFY(!accessible(m_f->led(2, 3))->state().checked);
        m_f->click(u"Reculer"_s);
        QVERIFY(accessible(m_f->led(2, 3))->state().checked);
    }

    void main_window_controls_have_names() {
        QAccessibleInterface* field = accessible(m_f->field());
        QCOMPARE(field->text(QAccessible::Name), u"Actual picture"_s);
        QCOMPARE(m_f->find<QLabel>(u"Label7"_s)->buddy(), m_f->field());

        m_f->click(u"avancer"_s);
        QCOMPARE(accessible(m_f->find(u"Label1"_s))->text(QAccessible::Name),
                 u"Number of images: 2"_s);
        QCOMPARE(m_f->count_label(), u"2"_s);

        QAccessibleInterface* speed = accessible(m_f->find(u"Speed"_s));
        QCOMPARE(speed->text(QAccessible::Name), u"Speed"_s);
        QVERIFY(speed->valueInterface() != nullptr);
        QCOMPARE(speed->valueInterface()->currentValue().toInt(), 500);

        // AUTOMATIC tells whether playback runs, pressed and in words.
        QAccessibleInterface* automatic = accessible(m_f->find(u"Auto"_s));
        QCOMPARE(automatic->text(QAccessible::Name), u"AUTOMATIC"_s);
        QVERIFY(!automatic->state().checked);
        QCOMPARE(automatic->text(QAccessible::Description), u"stopped"_s);
        m_f->click(u"Auto"_s);
        QVERIFY(automatic->state().checked);
        QCOMPARE(automatic->text(QAccessible::Description), u"playing"_s);
        m_f->click(u"Auto"_s);
        QCOMPARE(automatic->text(QAccessible::Description), u"stopped"_s);
    }

    // The step buttons keep their signs as captions and are named for what they do.
    void step_buttons_are_named_for_what_they_do() {
        const struct {
            const char* object;
            const char* caption;
            const char* name;
        } steps[] = {{"avancer", "->", "Next image"},
                     {"Reculer", "<-", "Previous image"},
                     {"Effacer", "x", "Clear image"}};
        for (const auto& step : steps) {
            QAbstractButton* button = m_f->button(QString::fromLatin1(step.object));
            QCOMPARE(button->text(), QString::fromLatin1(step.caption));
            QCOMPARE(accessible(button)->text(QAccessible::Name), QString::fromLatin1(step.name));
        }
    }

    // A toggle asked for through the accessible action runs the click's rule: the cell is lit
    // in the store, and AUTOMATIC starts the timer.
    void the_toggle_action_runs_what_a_click_runs() {
        QAccessibleInterface* cell = accessible(m_f->led(2, 3));
        QVERIFY(cell->actionInterface() != nullptr);
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(m_f->scene.cell(2, 3, 1), 1);
        QCOMPARE(m_f->led(2, 3)->colour(), Red);
        QVERIFY(cell->state().checked);
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(m_f->scene.cell(2, 3, 1), 0);
        QVERIFY(!cell->state().checked);

        QAccessibleInterface* automatic = accessible(m_f->find(u"Auto"_s));
        automatic->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(m_f->timer()->isActive());
        QCOMPARE(m_f->auto_colour(), Green);
        QVERIFY(automatic->state().checked);
        automatic->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!m_f->timer()->isActive());
        QVERIFY(!automatic->state().checked);
    }

    void dialogs_are_dialogs_to_a_screen_reader() {
        const std::unique_ptr<QWidget> load(new Charger(m_f->scene, m_labels, *m_drives));
        const std::unique_ptr<QWidget> save(new Sauver(m_f->scene, m_labels, *m_drives));
        for (QWidget* dialog : {load.get(), save.get()}) {
            QCOMPARE(accessible(dialog)->role(), QAccessible::Dialog);
            QCOMPARE(accessible(dialog)->text(QAccessible::Name), dialog->windowTitle());
        }
    }

    void dialog_lists_and_name_fields_have_names() {
        for (QWidget* dialog :
             {static_cast<QWidget*>(new Charger(m_f->scene, m_labels, *m_drives)),
              static_cast<QWidget*>(new Sauver(m_f->scene, m_labels, *m_drives))}) {
            const std::unique_ptr<QWidget> owner(dialog);
            // Qt on Linux names a drop-down list by its current item: the drive list says
            // what it is in its description.
            const struct {
                const char* object;
                QAccessible::Text text;
                const char* name;
            } controls[] = {{"Drive1", QAccessible::Description, "Drive"},
                            {"Dir1", QAccessible::Name, "Directory"},
                            {"File1", QAccessible::Name, "Scene files"},
                            {"Text1", QAccessible::Name, "Scene name"}};
            for (const auto& control : controls) {
                QWidget* widget = dialog->findChild<QWidget*>(QString::fromLatin1(control.object));
                QVERIFY2(widget != nullptr, control.object);
                QCOMPARE(accessible(widget)->text(control.text), QString::fromLatin1(control.name));
            }
        }
    }

    // A screen reader walks a dialog's controls in the order they were always made.
    void dialog_controls_come_to_a_screen_reader_in_their_order() {
        const std::unique_ptr<QWidget> load(new Charger(m_f->scene, m_labels, *m_drives));
        const std::unique_ptr<QWidget> save(new Sauver(m_f->scene, m_labels, *m_drives));
        const struct {
            QWidget* dialog;
            QStringList controls;
        } dialogs[] = {{load.get(),
                        {u"Charger"_s, u"Drive1"_s, u"Dir1"_s, u"File1"_s, u"Text1"_s,
                         u"Command2"_s, u"Action"_s, u"Label1"_s}},
                       {save.get(),
                        {u"Sauver"_s, u"Drive1"_s, u"Dir1"_s, u"File1"_s, u"Text1"_s,
                         u"ProgressBar1"_s, u"Command2"_s, u"Command1"_s, u"Label1"_s}}};
        for (const auto& expected : dialogs) {
            QAccessibleInterface* dialog = accessible(expected.dialog);
            // Led by the dialog's own name, so that a failure says which dialog it was.
            QStringList controls{expected.dialog->objectName()};
            for (int index = 0; index < dialog->childCount(); ++index) {
                controls.append(dialog->child(index)->object()->objectName());
            }
            QCOMPARE(controls, expected.controls);
        }
    }

    // Under a dark theme, every text drawn on a colour the windows fix keeps its contrast.
    void text_contrasts_with_every_fixed_background_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("object"); // empty: the dialog itself
        QTest::addColumn<int>("background");
        QTest::addColumn<int>("text");
        QTest::newRow("Load dialog") << "Charger"
                                     << "" << int{QPalette::Window} << int{QPalette::WindowText};
        QTest::newRow("Load caption")
            << "Charger"
            << "Label1" << int{QPalette::Window} << int{QPalette::WindowText};
        QTest::newRow("Save dialog") << "Sauver"
                                     << "" << int{QPalette::Window} << int{QPalette::WindowText};
        QTest::newRow("Save per cent")
            << "Sauver"
            << "Label1" << int{QPalette::Window} << int{QPalette::WindowText};
        QTest::newRow("Save file list") << "Sauver"
                                        << "File1" << int{QPalette::Base} << int{QPalette::Text};
    }

    void text_contrasts_with_every_fixed_background() {
        QFETCH(QString, dialog);
        QFETCH(QString, object);
        QFETCH(int, background);
        QFETCH(int, text);
        std::unique_ptr<QWidget> window;
        if (dialog == u"Charger") {
            window = std::make_unique<Charger>(m_f->scene, m_labels, *m_drives);
        } else {
            window = std::make_unique<Sauver>(m_f->scene, m_labels, *m_drives);
        }
        QWidget* widget = object.isEmpty() ? window.get() : window->findChild<QWidget*>(object);
        QVERIFY(widget != nullptr);
        const QColor back = widget->palette().color(static_cast<QPalette::ColorRole>(background));
        const QColor fore = widget->palette().color(static_cast<QPalette::ColorRole>(text));
        QVERIFY2(luminance(back) > 0.3, qPrintable(back.name())); // the fixed colour, not the theme
        QVERIFY2(contrast(back, fore) >= 4.5,
                 qPrintable(u"%1 on %2"_s.arg(fore.name(), back.name())));
    }

    // The coloured buttons draw their own caption and focus ring, in one ink for all colours.
    void coloured_buttons_keep_caption_and_focus_ring_readable_data() {
        QTest::addColumn<QColor>("colour");
        QTest::newRow("white cell") << White;
        QTest::newRow("red cell, AUTOMATIC stopped") << Red;
        QTest::newRow("AUTOMATIC playing") << Green;
        QTest::newRow("Cancel") << Orange;
    }

    void coloured_buttons_keep_caption_and_focus_ring_readable() {
        QFETCH(QColor, colour);
        QVERIFY(contrast(colour, ColourButton::ink()) >= 4.5);

        QWidget host;
        host.resize(100, 60);
        auto* button = new ColourButton(colour, &host);
        button->setGeometry(10, 10, 25, 25);
        auto* other = new ColourButton(colour, &host);
        other->setGeometry(50, 10, 25, 25);
        open_window(&host);

        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QImage unfocused = button->grab().toImage();
        QCOMPARE(unfocused.pixelColor(4, 12), colour);
        QCOMPARE(unfocused.pixelColor(12, 4), colour);

        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        const QImage focused = button->grab().toImage();
        for (const QPoint point : {QPoint(3, 12), QPoint(4, 12), QPoint(12, 3), QPoint(12, 4),
                                   QPoint(20, 12), QPoint(12, 20)}) {
            QCOMPARE(focused.pixelColor(point), ColourButton::ink());
        }
        QCOMPARE(focused.pixelColor(12, 12), colour);
    }

    // The Speed bar shows the focus by a ring in the highlight colour, on a light theme as on
    // the dark one, and is drawn as before without it.
    void speed_bar_shows_the_focus_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light theme") << false;
        QTest::newRow("dark theme") << true;
    }

    void speed_bar_shows_the_focus() {
        QFETCH(bool, dark);
        QApplication::setPalette(dark ? dark_palette() : QPalette());
        auto* speed = m_f->find(u"Speed"_s);
        QCOMPARE(speed->geometry(), QRect(272, 152, 201, 25));
        m_f->led(1, 0)->setFocus();
        QTRY_VERIFY(!speed->hasFocus());
        const QImage without = speed->grab().toImage();

        speed->setFocus();
        QTRY_VERIFY(speed->hasFocus());
        const QImage with = speed->grab().toImage();
        QVERIFY(with != without);
        const QColor ring = speed->palette().color(QPalette::Active, QPalette::Highlight);
        for (const QPoint point : {QPoint(0, 12), QPoint(1, 12), QPoint(100, 0), QPoint(100, 1),
                                   QPoint(100, 24), QPoint(200, 12)}) {
            QCOMPARE(with.pixelColor(point), ring);
        }
        // Inside the ring the bar is drawn as it is without the focus.
        QCOMPARE(with.copy(2, 2, 197, 21), without.copy(2, 2, 197, 21));

        m_f->led(1, 0)->setFocus();
        QTRY_VERIFY(!speed->hasFocus());
        QCOMPARE(speed->grab().toImage(), without);
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<Drives> m_drives;
    std::unique_ptr<MainformFixture> m_f;
    FakeLabels m_labels;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::AccessibilityTests)

#include "accessibility_tests.moc"
