// The guard every window test program has: a message box that no test awaits fails the test
// at once, and the tests after it still run; one a catcher awaits passes.

#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QObject>
#include <QTest>

#include "windows/message_box.h"

#include "dialog_test_support.h"
#include "message_box_guard.h"

namespace motifs::testing {

// Qt Test runs private slots in the order they are declared, so test_after_it must stay below
// stray_box: it shows that the run went on past the failure.
class StrayBox final : public QObject {
    Q_OBJECT

public:
    bool after_ran = false;

private slots:
    void stray_box() { show_message(nullptr, QStringLiteral("Nobody awaits this")); }
    void test_after_it() { after_ran = true; }
};

class AwaitedBox final : public QObject {
    Q_OBJECT

private slots:
    void awaited_box() {
        // The catcher has to exist before the box is shown. The guard looks at the count of
        // waiting catchers on the Show event itself, and would fail the test if it were zero.
        const MessageCatcher catcher;
        show_message(nullptr, QStringLiteral("Awaited"));
        QCOMPARE(catcher.messages.size(), 1);
    }
};

} // namespace motifs::testing

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    // Declared after the application, the guard is destroyed before it. The application is also
    // its parent, and in the reverse order would delete an object that lives on the stack.
    motifs::testing::MessageBoxGuard guard(app);

    QElapsedTimer clock;
    clock.start();
    motifs::testing::StrayBox stray;
    const int stray_status = QTest::qExec(&stray);
    const qint64 stray_ms = clock.elapsed();
    motifs::testing::AwaitedBox awaited;
    const int awaited_status = QTest::qExec(&awaited);

    bool good = true;
    // qExec returns the number of failed tests, so here zero is the bad result. Status 1 with
    // after_ran true after 300 ms passes; the same after 12,000 ms does not.
    if (stray_status == 0 || !stray.after_ran || stray_ms > 10'000) {
        std::fprintf(stderr, "The stray box: status %d, the next test ran: %d, after %lld ms\n",
                     stray_status, stray.after_ran ? 1 : 0, static_cast<long long>(stray_ms));
        good = false;
    }
    if (awaited_status != 0) {
        std::fprintf(stderr, "The awaited box failed its test\n");
        good = false;
    }
    std::puts(good ? "The guard fails a stray message box at once and lets an awaited one be"
                   : "The guard did not do its work");
    return good ? 0 : 1;
}

#include "message_box_guard_check.moc"
