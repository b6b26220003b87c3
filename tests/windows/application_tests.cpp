/*
 * Checks how the program presents itself at start: layout direction, messages over the window,
 * desktop names and icon. main builds a QApplication on the offscreen platform with "-reverse"
 * added to its arguments and stores the direction Qt made of it in direction_from_options. QTest
 * then calls initTestCase, which runs configure_application before the first test. That order
 * matters, since the first test compares the direction from before that call with the one after
 * it.
 */
#include "windows/application.h"

#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLocale>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "scene/scene.h"
#include "windows/charger.h"
#include "windows/mainform.h"
#include "windows/message_box.h"
#include "windows/when_shown.h"

#include "message_box_guard.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

namespace {

// The layout direction Qt made of the command line, before the program settled it.
Qt::LayoutDirection direction_from_options = Qt::LeftToRight;

} // namespace

class ApplicationTests final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { configure_application(); }

    // Started as "motifs -reverse": Qt mirrors every window unless the program says otherwise.
    void layout_stays_left_to_right_under_reverse() {
        // Shows that the option took effect. Without this line the next comparison would also pass
        // if Qt had ignored "-reverse".
        QCOMPARE(direction_from_options, Qt::RightToLeft);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);

        Scene scene;
        Mainform window(scene, [] {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.isLeftToRight());
        auto* forward = window.findChild<QAbstractButton*>(u"avancer"_s);
        QVERIFY(forward->isLeftToRight());
        QCOMPARE(forward->text(), u"->"_s);
        window.show_load_dialog();
        auto* dialog = window.findChild<Charger*>(u"Charger"_s);
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isLeftToRight());
    }

    // A message that the start brings (a scene file that cannot be read) comes up over the
    // main window, once the window is on the screen.
    void a_message_at_start_stands_over_the_window() {
        Scene scene;
        Mainform window(scene, [] {});
        window.move(300, 200);
        const testing::AwaitMessageBoxes awaiting;
        QRect box;
        bool exposed_first = false;
        window.show();
        when_shown(&window, [&] {
            exposed_first = window.windowHandle()->isExposed();
            // Queued before the message is asked for, so that it fires from the event loop once
            // the box can be the active modal widget. It notes where the box stands and closes it;
            // box stays null if no message box was found.
            QTimer::singleShot(0, &window, [&] {
                if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    box = shown->frameGeometry();
                    shown->done(0);
                }
            });
            show_message(&window, u"Cannot read the scene"_s);
        });
        QTRY_VERIFY(!box.isNull());
        QVERIFY(exposed_first);
        QVERIFY2(window.frameGeometry().contains(box.center()),
                 qPrintable(u"box at %1,%2"_s.arg(box.x()).arg(box.y())));
    }

    // Asked for after the window is already on the screen, it runs all the same, once.
    void when_shown_runs_once_for_a_window_already_shown() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int runs = 0;
        when_shown(&window, [&runs] { ++runs; });
        QTRY_COMPARE(runs, 1);
        // A second show would set off a callback that is still waiting for one. The short wait
        // below gives a late run time to be counted.
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(20);
        QCOMPARE(runs, 1);
    }

    void names_and_icon_for_the_desktop() {
        QCOMPARE(QApplication::applicationName(), u"motifs"_s);
        QCOMPARE(QGuiApplication::desktopFileName(), u"org.motifs.motifs"_s);
        QVERIFY(!QApplication::applicationVersion().isEmpty());

        Scene scene;
        Mainform window(scene, [] {});
        const QIcon icon = window.windowIcon();
        QVERIFY2(!icon.isNull(), "no SVG renderer for the icon");
        // The icon's board is dark with a lit heart: its drawing has both.
        const QImage image = icon.pixmap(64, 64).toImage();
        QCOMPARE(image.size(), QSize(64, 64));
        bool lit = false;
        bool board = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                // One fully opaque pixel of each kind is enough; alpha 255 leaves out the blended
                // edges. Red 200 with green 40 counts as lit, red 30 with green 30 as board.
                lit = lit || (colour.red() > 180 && colour.green() < 80 && colour.alpha() == 255);
                board =
                    board || (colour.red() < 50 && colour.green() < 50 && colour.alpha() == 255);
            }
        }
        QVERIFY(lit);
        QVERIFY(board);
    }
};

} // namespace motifs

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    char reverse[] = "-reverse";
    // A copy with the option put after the program name. argv itself stays as it was for qExec,
    // which would stop at an option it does not know.
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + 1, reverse);
    // Taken before the closing null is added, so that the null is not counted. QApplication keeps
    // a reference to count and uses the array for as long as it lives, so both are declared before
    // it.
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    QApplication app(count, arguments.data());
    motifs::direction_from_options = QGuiApplication::layoutDirection();
    QApplication::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale::c());
    motifs::testing::MessageBoxGuard guard(app);
    motifs::ApplicationTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "application_tests.moc"
