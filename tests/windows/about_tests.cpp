#include <memory>

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "mainform_fixture.h"
#include "test_main.h"
#include "windows/about.h"

namespace motifs::testing {

class AboutTests final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
    }
    void cleanup() { m_f.reset(); }

    void created_on_first_help() {
        QVERIFY(m_f->find<About>(u"ABOUT"_s) == nullptr);
        QPointer<About> about = show_about();
        QVERIFY(about != nullptr);
        QVERIFY(about->isVisible());
        // Shown without blocking: the main window still takes clicks.
        QVERIFY(!about->isModal());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        m_f->click_led(1, 1);
        QCOMPARE(m_f->scene.cell(1, 1, 1), 1);
    }

    void window_and_texts() {
        const About* about = show_about();
        QCOMPARE(about->windowTitle(), u"BLINKET LEDS"_s);
        QCOMPARE(about->size(), QSize(312, 115));
        QCOMPARE(about->minimumSize(), about->maximumSize());

        const auto* label1 = about->findChild<QLabel*>(u"Label1"_s);
        const auto* label2 = about->findChild<QLabel*>(u"Label2"_s);
        const auto* ok = about->findChild<QPushButton*>(u"Command1"_s);
        QCOMPARE(label1->geometry(), QRect(32, 16, 265, 41));
        QCOMPARE(label2->geometry(), QRect(32, 64, 257, 25));
        QCOMPARE(ok->geometry(), QRect(216, 88, 73, 25));
        QCOMPARE(ok->text(), u"OK"_s);

        const QString first = u"This program generates DATA for the BLINKET LED program.  "_s;
        QVERIFY(label1->text().startsWith(first));
        QVERIFY(label1->text().size() > first.size());
        QVERIFY(label1->wordWrap());
        // Our own sentences must still fit the two lines of the box.
        QVERIFY(label1->heightForWidth(label1->width()) <= label1->height());
        QVERIFY(label2->text().contains(u"December 2026"_s));
        QVERIFY(label2->fontMetrics().horizontalAdvance(label2->text()) <= label2->width());
    }

    void ok_hides_and_help_shows_the_same_window() {
        QPointer<About> about = show_about();
        QTest::mouseClick(about->findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(about != nullptr);
        QVERIFY(!about->isVisible());

        QCOMPARE(show_about(), about.data());
        QVERIFY(about->isVisible());
    }

    void close_box_discards_it_until_the_next_help() {
        QPointer<About> about = show_about();
        about->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(about == nullptr);

        About* again = show_about();
        QVERIFY(again != nullptr);
        QVERIFY(again->isVisible());
    }

private:
    About* show_about() const {
        m_f->find<QAction>(u"Help"_s)->trigger();
        return m_f->find<About>(u"ABOUT"_s);
    }

    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::AboutTests)

#include "about_tests.moc"
