#include "windows/application.h"

#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLocale>
#include <QTest>

#include "scene/scene.h"
#include "windows/charger.h"
#include "windows/mainform.h"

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
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + 1, reverse);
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
