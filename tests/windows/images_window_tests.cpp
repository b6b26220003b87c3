// The Images window beside the real main window: what it shows, how it follows the scene, and
// what its clicks, drags and keys do.

#include <memory>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include "mainform_fixture.h"
#include "test_main.h"
#include "windows/image_strip.h"
#include "windows/images_window.h"

namespace motifs::testing {

namespace {

// Image n of `count` lights n cells of the grid, from the top left, and carries n in a cell
// the grid never shows, so that an image is known wherever it moves.
Scene counted_scene(std::int16_t count) {
    Scene scene;
    for (int image = 1; image <= count; ++image) {
        for (int cell = 0; cell < image && cell < 36; ++cell) {
            scene.cell(First_Grid_Row + cell / Grid_Columns, cell % Grid_Columns, image) = 1;
        }
        scene.cell(7, 7, image) = static_cast<std::int16_t>(image);
    }
    return scene;
}

} // namespace

class ImagesWindowTests final : public QObject {
    Q_OBJECT

private slots:
    // A five-image scene (as a load leaves it), image 2 current, the Images window open.
    void init() {
        m_f = std::make_unique<MainformFixture>(counted_scene(5));
        QVERIFY(m_f->ready);
        m_f->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_f->window));
        for (int step = 0; step < 4; ++step) {
            m_f->click(u"avancer"_s);
        }
        m_f->type(u"2"_s);
        m_f->led(6, 5)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_f->led(6, 5), Qt::Key_T, Qt::ControlModifier);
        QTRY_VERIFY(images() != nullptr && images()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(images()));
    }
    void cleanup() { m_f.reset(); }

    void it_opens_without_blocking_as_images() {
        QCOMPARE(images()->windowTitle(), u"Images"_s);
        QVERIFY(!images()->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        m_f->click_led(6, 5); // the main window still takes its clicks
        QCOMPARE(m_f->scene.cell(6, 5, 2), 1);
    }

    void every_image_in_order_the_current_one_marked() {
        QCOMPARE(names(),
                 (QStringList{u"Image 1, 1 lit"_s, u"Image 2, 2 lit"_s, u"Image 3, 3 lit"_s,
                              u"Image 4, 4 lit"_s, u"Image 5, 5 lit"_s}));
        QCOMPARE(strip()->current(), 2);
        QCOMPARE(child(1)->text(QAccessible::Description), u"Current image"_s);
        QCOMPARE(child(0)->text(QAccessible::Description), QString());
        QCOMPARE(child(1)->role(), QAccessible::ListItem);
        // The marked thumbnail is drawn apart from the others.
        const QImage picture = strip()->grab().toImage();
        const QRect second = strip()->thumbnail_rect(2);
        QVERIFY(picture.pixelColor(second.topLeft() + QPoint(1, 1)) !=
                picture.pixelColor(strip()->thumbnail_rect(3).topLeft() + QPoint(1, 1)));
    }

    void it_follows_cells_images_and_playback() {
        activate_main_window();
        m_f->click_led(6, 5);
        // Once the click is handled: the name says what the thumbnail shows.
        QTRY_COMPARE(names()[1], u"Image 2, 3 lit"_s);
        QTest::keyClick(m_f->led(6, 5), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(names().size(), 6);
        QCOMPARE(strip()->current(), 3);
        QTest::keyClick(m_f->led(6, 5), Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(m_f->led(6, 5), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(names().size(), 4);
        QTest::keyClick(m_f->led(6, 5), Qt::Key_PageUp, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(names()[1], u"Image 2, 4 lit"_s);
        m_f->click(u"Auto"_s);
        QTRY_COMPARE_WITH_TIMEOUT(strip()->current(), 2, 3000);
        m_f->click(u"Auto"_s);
    }

    // Exactly as typing the number: the field takes it and its rule paints the stored cells,
    // even those a load left unpainted.
    void a_click_goes_to_the_image_as_typing_its_number_does() {
        m_f->scene.cell(1, 5, 4) = 1;
        m_f->scene.cell(6, 0, 2) = 1; // the current image, changed as a load changes it
        click_thumbnail(4);
        QCOMPARE(m_f->field()->text(), u"4"_s);
        QCOMPARE(m_f->scene.Image_Courante, 4);
        QCOMPARE(m_f->grid(), m_f->image(4));
        click_thumbnail(2);
        click_thumbnail(2);
        QCOMPARE(m_f->grid(), m_f->image(2));
        QCOMPARE(m_f->led(6, 0)->colour(), Red);
    }

    void a_drag_moves_the_image_as_one_step() {
        drag(1, 4);
        QCOMPARE(marks(), (QList<int>{2, 3, 4, 1, 5}));
        QCOMPARE(m_f->scene.Image_Courante, 4);
        QCOMPARE(m_f->field()->text(), u"4"_s);
        drag(5, 2);
        QCOMPARE(marks(), (QList<int>{2, 5, 3, 4, 1}));
        activate_main_window();
        QTest::keyClick(m_f->led(6, 5), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(marks(), (QList<int>{2, 3, 4, 1, 5}));
        QTest::keyClick(m_f->led(6, 5), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(marks(), (QList<int>{1, 2, 3, 4, 5}));
    }

    void a_press_and_release_elsewhere_moves_nothing() {
        const QPoint inside = strip()->thumbnail_rect(3).center();
        QTest::mousePress(strip(), Qt::LeftButton, {}, inside);
        QTest::mouseRelease(strip(), Qt::LeftButton, {}, inside + QPoint(1, 0));
        QCOMPARE(marks(), (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(m_f->field()->text(), u"3"_s);
    }

    void keys_inside_it() {
        strip()->setFocus();
        QCOMPARE(strip()->selected(), 2);
        QTest::keyClick(strip(), Qt::Key_Right);
        QTest::keyClick(strip(), Qt::Key_Right);
        QCOMPARE(strip()->selected(), 4);
        QCOMPARE(m_f->field()->text(), u"2"_s); // the selection alone moved
        QTest::keyClick(strip(), Qt::Key_Return);
        QCOMPARE(m_f->field()->text(), u"4"_s);
        QTest::keyClick(strip(), Qt::Key_Left);
        QTest::keyClick(strip(), Qt::Key_Delete); // image 3 goes, the selected one
        QCOMPARE(marks(), (QList<int>{1, 2, 4, 5}));
        QCOMPARE(strip()->selected(), 3);
        QTest::keyClick(strip(), Qt::Key_Home);
        QTest::keyClick(strip(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(marks(), (QList<int>{1, 1, 2, 4, 5}));
        QCOMPARE(strip()->selected(), 2);
        QTest::keyClick(strip(), Qt::Key_End);
        QCOMPARE(strip()->selected(), 5);
        QTest::keyClick(strip(), Qt::Key_Right);
        QCOMPARE(strip()->selected(), 5);
    }

    void up_and_down_go_by_a_row() {
        images()->resize(ImageStrip::view_size(3, 3).width() + 40, images()->height());
        QTRY_VERIFY(strip()->thumbnail_rect(4).top() > strip()->thumbnail_rect(3).top());
        strip()->setFocus();
        int columns = 0;
        while (strip()->thumbnail_rect(columns + 1).top() == strip()->thumbnail_rect(1).top()) {
            ++columns;
        }
        QVERIFY(columns > 0 && columns <= 3);
        QTest::keyClick(strip(), Qt::Key_Down);
        QCOMPARE(strip()->selected(), 2 + columns);
        QTest::keyClick(strip(), Qt::Key_Down); // no image below: it stays
        QCOMPARE(strip()->selected(), 2 + columns);
        QTest::keyClick(strip(), Qt::Key_Up);
        QCOMPARE(strip()->selected(), 2);
    }

    void a_screen_reader_presses_a_thumbnail() {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(strip());
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 5);
        QCOMPARE(list->indexOfChild(child(3)), 3);
        QAccessibleActionInterface* actions = child(4)->actionInterface();
        QVERIFY(actions != nullptr);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(m_f->field()->text(), u"5"_s);
        const QRect third = child(2)->rect();
        QCOMPARE(list->childAt(third.center().x(), third.center().y()), child(2));
    }

private:
    // The main window's keys are the main window's: it must be the active one.
    void activate_main_window() const {
        m_f->window.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &m_f->window);
        m_f->led(6, 5)->setFocus(Qt::TabFocusReason);
    }
    ImagesWindow* images() const { return m_f->window.findChild<ImagesWindow*>(); }
    ImageStrip* strip() const { return images()->strip(); }
    QAccessibleInterface* child(int index) const {
        return QAccessible::queryAccessibleInterface(strip())->child(index);
    }
    QStringList names() const {
        QStringList found;
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(strip());
        for (int at = 0; at < list->childCount(); ++at) {
            found << list->child(at)->text(QAccessible::Name);
        }
        return found;
    }
    QList<int> marks() const {
        QList<int> found;
        for (int image = 1; image <= m_f->scene.Nombre_Images; ++image) {
            found << m_f->scene.cell(7, 7, image);
        }
        return found;
    }
    void click_thumbnail(int image) const {
        QTest::mouseClick(strip(), Qt::LeftButton, {}, strip()->thumbnail_rect(image).center());
    }
    void drag(int from, int to) const {
        const QPoint start = strip()->thumbnail_rect(from).center();
        const QPoint end = strip()->thumbnail_rect(to).center();
        QTest::mousePress(strip(), Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, (start + end) / 2,
                         strip()->mapToGlobal((start + end) / 2), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(strip(), &move);
        QMouseEvent there(QEvent::MouseMove, end, strip()->mapToGlobal(end), Qt::NoButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(strip(), &there);
        QTest::mouseRelease(strip(), Qt::LeftButton, {}, end);
    }

    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::ImagesWindowTests)

#include "images_window_tests.moc"
