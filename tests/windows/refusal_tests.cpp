// A step that can do nothing says so: the bell and an accessible alert from the window, whose
// description tells why, for the image commands at their limits and for a paste the clipboard
// cannot give. The offscreen platform has no accessibility bridge to take the alert event, so
// the tests read what it carries: the window's description. Where a bridge is active, the
// alert events are counted too.

#include <memory>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "mainform_fixture.h"
#include "message_box_guard.h"
#include "test_main.h"

namespace motifs::testing {

namespace {

struct Alert {
    QObject* from;
    QString why;
};
std::vector<Alert>* alerts = nullptr;

void record_alerts(QAccessibleEvent* event) {
    if (alerts != nullptr && event->type() == QAccessible::Alert) {
        QAccessibleInterface* source = event->accessibleInterface();
        alerts->push_back({event->object(),
                           source != nullptr ? source->text(QAccessible::Description) : QString()});
    }
}

} // namespace

class RefusalTests final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QAccessible::installUpdateHandler(record_alerts);
        QAccessible::setActive(true);
    }
    void init() {
        alerts = &m_alerts;
        m_alerts.clear();
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
        m_f->back_to_the_window();
    }
    void cleanup() {
        m_f.reset();
        alerts = nullptr;
    }

    void refused_image_commands_alert_data() {
        QTest::addColumn<int>("images");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("why");
        QTest::newRow("delete the only image")
            << 1 << u"Ctrl+Delete"_s << u"A scene keeps one image at least"_s;
        QTest::newRow("duplicate at 100")
            << 100 << u"Ctrl+D"_s << u"The scene holds 100 images, the most it can"_s;
        QTest::newRow("insert at 100")
            << 100 << u"Ctrl+Ins"_s << u"The scene holds 100 images, the most it can"_s;
    }

    void refused_image_commands_alert() {
        QFETCH(int, images);
        QFETCH(QString, keys);
        QFETCH(QString, why);
        for (int image = 1; image < images; ++image) {
            m_f->click(u"avancer"_s);
        }
        m_f->back_to_the_window();
        m_alerts.clear();
        const Scene before = m_f->scene;
        const QKeySequence sequence(keys);
        QTest::keyClick(QApplication::focusWidget(), sequence[0].key(),
                        sequence[0].keyboardModifiers());
        QVERIFY(m_f->scene == before);
        QCOMPARE(m_f->window.accessibleDescription(), why);
        check_alerts(why);
    }

    // A step that works raises no alert.
    void a_step_that_works_is_quiet() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(m_f->scene.Nombre_Images, 2);
        QVERIFY(m_alerts.empty());
        QVERIFY(m_f->window.accessibleDescription().isEmpty());
    }

    void a_refused_paste_alerts_and_says_why() {
        QGuiApplication::clipboard()->setText(u"not an image"_s);
        const AwaitMessageBoxes awaiting;
        const QStringList messages = collect_message_boxes(
            [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier); });
        QCOMPARE(messages.size(), 1);
        QCOMPARE(m_f->window.accessibleDescription(), messages.front());
        check_alerts(messages.front());
    }

private:
    void check_alerts(const QString& why) const {
        if (!QAccessible::isActive()) {
            return;
        }
        QCOMPARE(m_alerts.size(), std::size_t{1});
        QCOMPARE(m_alerts.front().from, &m_f->window);
        QCOMPARE(m_alerts.front().why, why);
    }

    std::vector<Alert> m_alerts;
    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::RefusalTests)

#include "refusal_tests.moc"
