/*
 * Drives the main window's automatic playback and its speed bar, and checks the scene, the timer
 * and the widgets against each other. Playback keeps its own position in Image_Auto, apart from
 * the image on view in Image_Courante; a tick advances the first and brings the second into line
 * with it. The tests send the timer's signal themselves instead of waiting, so they do not depend
 * on real time. A finished change of the speed bar goes to both scene.Vitesse and the timer's
 * interval, while an unfinished drag reaches neither.
 */
#include <memory>

#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>

#include "mainform_fixture.h"
#include "test_main.h"

namespace motifs::testing {

class PlaybackTests final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
        m_f->fill_every_image();
    }
    void cleanup() { m_f.reset(); }

    // Before the bar is first used, the three speeds do not agree: the bar stands at 500, the
    // timer at 1000 and scene.Vitesse at 0. The bar's value takes effect only when someone changes
    // it.
    void stopped_at_start() {
        const QTimer* timer = m_f->timer();
        QVERIFY(!timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        // The coarse default may be 5 % off; ticks must be as far apart as the slider says.
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        QCOMPARE(m_f->auto_colour(), Red);

        const QScrollBar* speed = this->speed();
        QCOMPARE(speed->orientation(), Qt::Horizontal);
        QCOMPARE(speed->minimum(), 100);
        QCOMPARE(speed->maximum(), 2000);
        QCOMPARE(speed->value(), 500);
        QCOMPARE(speed->singleStep(), 1);
        QCOMPARE(speed->pageStep(), 1);
        // Without tracking, a QScrollBar keeps its old value during a drag and takes the new one
        // on release. The drag test below relies on this.
        QVERIFY(!speed->hasTracking());
        QCOMPARE(m_f->scene.Vitesse, 0);
    }

    // The click starts or stops the timer and changes nothing on view.
    void automatic_button_toggles() {
        m_f->scene.Nombre_Images = 3;
        m_f->type(u"2"_s);
        // Three different numbers are in play: 2 is on view, 3 is the stale playback position and
        // 1 is where a start must put it. A start that kept the old position or took the image on
        // view would be caught.
        m_f->scene.Image_Auto = 3;
        const QStringList shown = m_f->grid();

        m_f->click(u"Auto"_s);
        QCOMPARE(m_f->auto_colour(), Green);
        QVERIFY(m_f->timer()->isActive());
        QCOMPARE(m_f->scene.Image_Auto, 1);
        QCOMPARE(m_f->grid(), shown);
        QCOMPARE(m_f->field()->text(), u"2"_s);
        QCOMPARE(m_f->scene.Image_Courante, 2);

        m_f->click(u"Auto"_s);
        QCOMPARE(m_f->auto_colour(), Red);
        QVERIFY(!m_f->timer()->isActive());
        QCOMPARE(m_f->grid(), shown);
    }

    // Each tick of the timer shows the next image on the grid and in the field. Which image
    // comes next for each count is the scene tests' (EditorTest.Playback...).
    void ticks_show_each_image_in_turn() {
        m_f->scene.Nombre_Images = 3;
        m_f->click(u"Auto"_s);
        // The start sets the position to 1 without showing it, so the first tick shows 2. With
        // three images, the tick after 3 wraps to 1.
        for (const int image : {2, 3, 1, 2, 3}) {
            tick();
            expect_on(image);
        }
    }

    // The next tick goes on from playback's own position, not from the image on view.
    void navigating_mid_play() {
        m_f->scene.Nombre_Images = 5;
        m_f->click(u"Auto"_s);
        tick();
        expect_on(2);

        // From image 2, three steps forward put image 5 on view, while playback's own position
        // stays at 2. That is why the next tick shows 3. Typing 1 likewise moves only the view,
        // and the tick after it shows 4.
        for (int i = 0; i < 3; ++i) {
            m_f->click(u"avancer"_s);
        }
        QCOMPARE(m_f->scene.Image_Courante, 5);
        // A click while playing edits the image on view: the cell turns over, on the grid and
        // in image 5.
        const bool was_lit = m_f->led(3, 3)->colour() == Red;
        // The cell may start lit or dark, depending on how image 5 was filled. The test first
        // checks that grid and scene agree on it, then expects both to have turned over.
        QCOMPARE(m_f->scene.cell(3, 3, 5), was_lit ? 1 : 0);
        m_f->click_led(3, 3);
        QCOMPARE(m_f->led(3, 3)->colour(), was_lit ? White : Red);
        QCOMPARE(m_f->scene.cell(3, 3, 5), was_lit ? 0 : 1);
        QCOMPARE(m_f->grid(), m_f->image(5));

        tick();
        expect_on(3);
        m_f->type(u"1"_s);
        tick();
        expect_on(4);
    }

    void stepping_past_the_end_lengthens_the_played_scene() {
        m_f->scene.Nombre_Images = 2;
        m_f->click(u"Auto"_s);
        tick();
        expect_on(2);
        // Stepping forward from image 2 of 2 adds a third image. Playback still stands at 2, so
        // its next tick shows the new image 3, and it wraps to 1 only after that.
        m_f->click(u"avancer"_s);
        QCOMPARE(m_f->scene.Nombre_Images, 3);

        for (const int image : {3, 1, 2, 3}) {
            tick();
            expect_on(image);
        }
    }

    // A load changes the count under a running playback, which wraps once past it.
    void load_with_a_smaller_count() {
        m_f->scene.Nombre_Images = 5;
        m_f->click(u"Auto"_s);
        for (const int image : {2, 3, 4}) {
            tick();
            expect_on(image);
        }
        // Playback stands at 4 when the count drops to 2. The next tick finds itself past the end
        // and goes to 1, then alternates between 2 and 1. The count is written straight into the
        // scene, so the label has to be set separately.
        m_f->scene.Nombre_Images = 2;
        m_f->window.set_count_label(2);

        QVERIFY(m_f->timer()->isActive());
        for (const int image : {1, 2, 1}) {
            tick();
            expect_on(image);
        }
    }

    void generate_file_halts_playback() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Set before the button is clicked, so that the scene's path is the temporary directory,
        // which is removed when the test ends.
        m_f->scene.Chemin = dir.path().toStdString();
        m_f->scene.Nombre_Images = 3;
        m_f->click(u"Auto"_s);
        tick();

        m_f->click(u"Fichier_Objet"_s);
        QVERIFY(!m_f->timer()->isActive());
        // The halt stops the timer but leaves the button green. The next click therefore only
        // turns it red, with the timer still stopped, and it takes one more click to play again,
        // from position 1.
        QCOMPARE(m_f->auto_colour(), Green);

        m_f->click(u"Auto"_s);
        QVERIFY(!m_f->timer()->isActive());
        QCOMPARE(m_f->auto_colour(), Red);

        m_f->click(u"Auto"_s);
        QVERIFY(m_f->timer()->isActive());
        QCOMPARE(m_f->auto_colour(), Green);
        QCOMPARE(m_f->scene.Image_Auto, 1);
        tick();
        expect_on(2);
    }

    void finished_speed_changes_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("interval");
        QTest::newRow("left end") << u"Home"_s << 100;
        QTest::newRow("right end") << u"End"_s << 2000;
        QTest::newRow("right arrow") << u"add line"_s << 501;
        QTest::newRow("left arrow") << u"sub line"_s << 499;
        QTest::newRow("track right of the thumb") << u"add page"_s << 501;
    }

    void finished_speed_changes() {
        QFETCH(QString, how);
        QFETCH(int, interval);

        // Playback is started first, so that the last check shows a speed change gives a running
        // timer its new interval without stopping it.
        m_f->click(u"Auto"_s);
        QScrollBar* speed = this->speed();
        if (how == u"Home") {
            QTest::keyClick(speed, Qt::Key_Home);
        } else if (how == u"End") {
            QTest::keyClick(speed, Qt::Key_End);
        } else {
            const QStyle::SubControl part = how == u"add line"   ? QStyle::SC_ScrollBarAddLine
                                            : how == u"sub line" ? QStyle::SC_ScrollBarSubLine
                                                                 : QStyle::SC_ScrollBarAddPage;
            QTest::mouseClick(speed, Qt::LeftButton, {}, centre_of(part));
        }

        QCOMPARE(speed->value(), interval);
        QCOMPARE(m_f->scene.Vitesse, interval);
        QCOMPARE(m_f->timer()->interval(), interval);
        QVERIFY(m_f->timer()->isActive());
    }

    // As every horizontal scroll bar: right and up raise the value, left and down lower it.
    void speed_keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("direction"); // +1 raises the value, -1 lowers it
        QTest::addColumn<bool>("page");     // by the large step rather than the small one
        QTest::newRow("Right") << int{Qt::Key_Right} << 1 << false;
        QTest::newRow("Up") << int{Qt::Key_Up} << 1 << false;
        QTest::newRow("PageUp") << int{Qt::Key_PageUp} << 1 << true;
        QTest::newRow("Left") << int{Qt::Key_Left} << -1 << false;
        QTest::newRow("Down") << int{Qt::Key_Down} << -1 << false;
        QTest::newRow("PageDown") << int{Qt::Key_PageDown} << -1 << true;
    }

    void speed_keys() {
        QFETCH(int, key);
        QFETCH(int, direction);
        QFETCH(bool, page);
        QScrollBar* speed = this->speed();
        // Both steps are 1 at present, so a raising key gives 501 and a lowering one 499 whichever
        // step it uses. Reading the steps from the bar keeps the expected value right if they come
        // to differ.
        const int value = 500 + direction * (page ? speed->pageStep() : speed->singleStep());
        speed->setFocus();
        QTest::keyClick(speed, static_cast<Qt::Key>(key));
        QCOMPARE(speed->value(), value);
        QCOMPARE(m_f->scene.Vitesse, value);
        QCOMPARE(m_f->timer()->interval(), value);
    }

    // Nothing while the thumb is dragged; its value once it is let go.
    void dragging_the_thumb_counts_on_release() {
        QScrollBar* speed = this->speed();
        const QPoint from = centre_of(QStyle::SC_ScrollBarSlider);
        const QPoint to = from + QPoint(60, 0);
        QTest::mousePress(speed, Qt::LeftButton, {}, from);
        // A move event has no button of its own, hence NoButton, but it must list the left button
        // as still held: QScrollBar ignores a move without it and the thumb would stay put.
        QMouseEvent move(QEvent::MouseMove, to, speed->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(speed, &move);
        // The thumb's position has moved on while the value has not, so this proves the drag took
        // hold. Without it, the two checks that nothing changed would also pass for a drag that
        // never began.
        QVERIFY(speed->sliderPosition() > 500);
        QCOMPARE(m_f->scene.Vitesse, 0);
        QCOMPARE(m_f->timer()->interval(), 1000);

        QTest::mouseRelease(speed, Qt::LeftButton, {}, to);
        QCOMPARE(speed->value(), speed->sliderPosition());
        QVERIFY(speed->value() > 500);
        QCOMPARE(m_f->scene.Vitesse, speed->value());
        QCOMPARE(m_f->timer()->interval(), speed->value());
    }

private:
    QScrollBar* speed() const { return m_f->find<QScrollBar>(u"Speed"_s); }

    // Finds where the current style draws a part of the bar, so that clicks land on it whatever
    // the style. The option is filled by hand because QScrollBar's own initStyleOption is
    // protected. The slider position decides where the thumb and the track on either side of it
    // lie, so the result holds only until the bar moves.
    QPoint centre_of(QStyle::SubControl part) const {
        QScrollBar* bar = speed();
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.upsideDown = bar->invertedAppearance();
        option.subControls = QStyle::SC_All;
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
    }

    // One tick, through the timer's own signal.
    void tick() const {
        // The signal can be sent even from a stopped timer, so the timer is checked first;
        // otherwise a halted playback would seem to go on. By default a failed QVERIFY returns
        // from this helper only, and the calling test runs on, though it is marked as failed.
        QVERIFY(m_f->timer()->isActive());
        QVERIFY(QMetaObject::invokeMethod(m_f->timer(), "timeout"));
    }

    // After a tick the field, the current image, playback's position and the grid agree.
    void expect_on(int image) const {
        QCOMPARE(m_f->field()->text(), QString::number(image));
        QCOMPARE(m_f->scene.Image_Courante, image);
        QCOMPARE(m_f->scene.Image_Auto, image);
        QCOMPARE(m_f->grid(), m_f->image(image));
    }

    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::PlaybackTests)

#include "playback_tests.moc"
