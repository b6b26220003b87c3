// What the Images window draws, read back from its pixels after each kind of edit: every
// thumbnail shows its image's lit cells, in order, the current one marked, nothing past the
// last; both as the strip paints itself (grab) and as it stands on the screen, which only a
// repaint the strip asked for brings up to date.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QAction>
#include <QBackingStore>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "dialog_test_support.h"
#include "export/formats.h"
#include "files/scene_file.h"
#include "mainform_fixture.h"
#include "test_main.h"
#include "windows/image_strip.h"
#include "windows/images_window.h"

namespace motifs::testing {

namespace {

// Image n lights its first n cells from the top left, so that a thumbnail drawn one cell off
// or turned the wrong way shows; image 3 holds a 2, which shows dark, as on the grid.
Scene counted_scene() {
    Scene scene;
    for (int image = 1; image <= Image_Max; ++image) {
        for (int cell = 0; cell < image % 37; ++cell) {
            scene.cell(First_Grid_Row + cell / Grid_Columns, cell % Grid_Columns, image) = 1;
        }
    }
    scene.cell(Last_Grid_Row, Grid_Columns - 1, 3) = 2;
    return scene;
}

// A scene unlike the counted one: image n lights column n - 1 and the bottom row.
Scene columns_scene(int count) {
    Scene scene;
    scene.Nombre_Images = static_cast<std::int16_t>(count);
    for (int image = 1; image <= count; ++image) {
        for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
            scene.cell(row, (image - 1) % Grid_Columns, image) = 1;
        }
        for (int column = 0; column < Grid_Columns; ++column) {
            scene.cell(Last_Grid_Row, column, image) = 1;
        }
    }
    return scene;
}

constexpr QRgb Cell_Gap = qRgb(128, 128, 128);

// One thumbnail as drawn inside `tile`, a row a line ('#' red, '.' white, '?' anything else),
// found by its grey frame alone: empty when the tile holds no thumbnail.
std::optional<QStringList> thumbnail_in(const QImage& picture, const QRect& tile) {
    const QRect inside = tile.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (picture.pixel(x, y) != Cell_Gap) {
                continue;
            }
            // The frame's top edge: as long as the thumbnail is wide, a cell and its gap for
            // each column and one more gap.
            int side = 0;
            while (x + side <= inside.right() && picture.pixel(x + side, y) == Cell_Gap) {
                ++side;
            }
            const int pitch = (side - 1) / Grid_Columns;
            if (pitch < 2 || y + side > inside.bottom() + 1) {
                return std::nullopt;
            }
            QStringList rows;
            for (int row = 0; row < Grid_Rows; ++row) {
                QString line;
                for (int column = 0; column < Grid_Columns; ++column) {
                    // Every pixel of the cell, so that a cell drawn a pixel short shows.
                    const int left = x + 1 + column * pitch;
                    const int top = y + 1 + row * pitch;
                    const QColor colour = picture.pixelColor(left, top);
                    bool whole = true;
                    for (int dy = 0; dy < pitch - 1; ++dy) {
                        for (int dx = 0; dx < pitch - 1; ++dx) {
                            whole = whole && picture.pixelColor(left + dx, top + dy) == colour;
                        }
                    }
                    line += !whole ? u'?' : colour == Red ? u'#' : colour == White ? u'.' : u'?';
                }
                rows << line;
            }
            return rows;
        }
    }
    return std::nullopt;
}

} // namespace

class ImagesPixelsTests final : public QObject {
    Q_OBJECT

private slots:
    // A five-image scene (as a load leaves it), image 2 current, the Images window open.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_f = std::make_unique<MainformFixture>(counted_scene());
        QVERIFY(m_f->ready);
        for (int step = 0; step < 4; ++step) {
            m_f->click(u"avancer"_s);
        }
        m_f->type(u"2"_s);
        command(u"images"_s);
        QTRY_VERIFY(images() != nullptr && images()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(images()));
        check_drawn();
    }
    void cleanup() {
        m_f.reset();
        m_dir.reset();
    }

    void each_edit_is_drawn_data() {
        QTest::addColumn<int>("edit");
        for (std::size_t index = 0; index < edits().size(); ++index) {
            QTest::newRow(edits()[index].name) << static_cast<int>(index);
        }
    }

    // After each edit the strip's thumbnails are its scene's images, as painted and as on the
    // screen.
    void each_edit_is_drawn() {
        QFETCH(int, edit);
        edits()[static_cast<std::size_t>(edit)].run(*this);
        if (QTest::currentTestFailed()) {
            return;
        }
        check_drawn();
    }

    // The store changed behind the window's back, as a load that paints nothing leaves it: a
    // click on the current image's thumbnail shows its stored cells, on the grid and in the
    // strip, as typing its number again would.
    void a_click_on_the_current_thumbnail_shows_the_store_again() {
        m_f->scene.cell(Last_Grid_Row, 0, 2) = 1;
        QCOMPARE(m_f->led(Last_Grid_Row, 0)->colour(), White);
        click_thumbnail(2);
        QCOMPARE(m_f->scene.Image_Courante, 2);
        QCOMPARE(m_f->grid(), m_f->image(2));
        QCOMPARE(m_f->led(Last_Grid_Row, 0)->colour(), Red);
        check_drawn();
    }

    // The strip's selection on the last image, another one current, and an image deleted:
    // the selection moves onto the image that is last now, and the keys act on it.
    void the_selection_stays_within_the_scene_as_images_go() {
        strip()->setFocus();
        QTest::keyClick(strip(), Qt::Key_End);
        QCOMPARE(strip()->selected(), 5);
        command(u"delete"_s); // image 2, the current one: four are left, the second current
        QCOMPARE(m_f->scene.Nombre_Images, 4);
        QCOMPARE(m_f->scene.Image_Courante, 2);
        QCOMPARE(strip()->selected(), 4);
        QTest::keyClick(strip(), Qt::Key_Return);
        QCOMPARE(m_f->field()->text(), u"4"_s);
        check_drawn();
    }

    // Past the last column, beside a full row, is no thumbnail: a click there chooses none of
    // the next row's.
    void a_click_beside_the_last_column_chooses_nothing() {
        const QString path = m_dir->filePath(u"vague.scn"_s);
        write_file(path, QByteArray::fromStdString(format_scene_file(columns_scene(30))));
        m_f->window.open_scene_file(path);
        QCOMPARE(m_f->scene.Nombre_Images, 30);
        QCoreApplication::processEvents();
        const int current = m_f->scene.Image_Courante;
        const int selected = strip()->selected();
        const QRect first = strip()->thumbnail_rect(1);
        const int columns = strip()->thumbnail_rect(2).top() == first.top()
                                ? (strip()->width() - 2 * first.left()) / first.width()
                                : 1;
        const QRect last_of_row = strip()->thumbnail_rect(columns);
        QCOMPARE(strip()->thumbnail_rect(columns + 1).top(), last_of_row.bottom() + 1);
        const QPoint beside(strip()->width() - 2, last_of_row.center().y());
        QVERIFY(beside.x() > last_of_row.right());
        QTest::mouseClick(strip(), Qt::LeftButton, {}, beside);
        QCOMPARE(strip()->selected(), selected);
        QCOMPARE(m_f->scene.Image_Courante, current);
    }

private:
    struct Edit {
        const char* name;
        std::function<void(ImagesPixelsTests&)> run;
    };

    static const std::vector<Edit>& edits() {
        static const std::vector<Edit> table = [] {
            std::vector<Edit> list = {
                {"a click lights a cell",
                 [](auto& t) {
                     t.m_f->click_led(1, 5);
                 }},
                {"a click darkens a cell",
                 [](auto& t) {
                     t.m_f->click_led(1, 0);
                 }},
                {"a drag paints a row",
                 [](auto& t) {
                     t.drag_on_grid(4, 0, 4, 5);
                 }},
                {"undo",
                 [](auto& t) {
                     t.m_f->click_led(3, 3);
                     t.check_drawn();
                     t.command(u"undo"_s);
                 }},
                {"redo",
                 [](auto& t) {
                     t.m_f->click_led(3, 3);
                     t.command(u"undo"_s);
                     t.check_drawn();
                     t.command(u"redo"_s);
                 }},
                {"paste",
                 [](auto& t) {
                     t.m_f->type(u"5"_s);
                     t.command(u"copy"_s);
                     t.m_f->type(u"2"_s);
                     t.command(u"paste"_s);
                 }},
                {"duplicate",
                 [](auto& t) {
                     t.command(u"duplicate"_s);
                 }},
                {"insert",
                 [](auto& t) {
                     t.command(u"insert"_s);
                 }},
                {"delete",
                 [](auto& t) {
                     t.command(u"delete"_s);
                 }},
                {"delete the last",
                 [](auto& t) {
                     t.m_f->type(u"5"_s);
                     t.command(u"delete"_s);
                 }},
                {"clear",
                 [](auto& t) {
                     t.m_f->click(u"Effacer"_s);
                 }},
                {"move earlier",
                 [](auto& t) {
                     t.command(u"move_earlier"_s);
                 }},
                {"move later",
                 [](auto& t) {
                     t.command(u"move_later"_s);
                 }},
                {"a thumbnail dragged",
                 [](auto& t) {
                     t.drag_thumbnail(1, 4);
                 }},
                {"a click on another thumbnail",
                 [](auto& t) {
                     t.click_thumbnail(4);
                 }},
                {"a click on the current thumbnail",
                 [](auto& t) {
                     t.click_thumbnail(2);
                 }},
                {"the number typed",
                 [](auto& t) {
                     t.m_f->type(u"4"_s);
                 }},
                {"the number typed, the strip's selection on another",
                 [](auto& t) {
                     // The mark leaves the image that was current, though the selection moves
                     // from elsewhere.
                     t.strip()->setFocus();
                     QTest::keyClick(t.strip(), Qt::Key_End);
                     QCOMPARE(t.strip()->selected(), 5);
                     t.check_drawn();
                     t.m_f->type(u"4"_s);
                 }},
                {"the next image past the end",
                 [](auto& t) {
                     t.m_f->type(u"5"_s);
                     t.m_f->click(u"avancer"_s);
                 }},
                {"a load",
                 [](auto& t) {
                     const QString path = t.m_dir->filePath(u"vague.scn"_s);
                     write_file(path,
                                QByteArray::fromStdString(format_scene_file(columns_scene(7))));
                     t.m_f->window.open_scene_file(path);
                     QCOMPARE(t.m_f->scene.Nombre_Images, 7);
                 }},
                {"an import",
                 [](auto& t) {
                     ExportOptions options;
                     options.format = Format::Gif;
                     options.scale = 2;
                     std::string bytes;
                     QVERIFY(format_scene(columns_scene(3), "p.scn", options, bytes).ok());
                     const QString path = t.m_dir->filePath(u"wave.gif"_s);
                     write_file(path, QByteArray::fromStdString(bytes));
                     t.m_f->window.import_picture_file(path);
                     // The import runs off the window's thread.
                     QTRY_VERIFY(!t.m_f->window.importing());
                     QCOMPARE(t.m_f->scene.Nombre_Images, 3);
                 }},
                {"a playback tick",
                 [](auto& t) {
                     t.m_f->click(u"Auto"_s);
                     QTRY_COMPARE_WITH_TIMEOUT(t.m_f->scene.Image_Courante, 3, 5000);
                     t.m_f->click(u"Auto"_s);
                 }},
            };
            for (const QString& name :
                 {u"shift_left"_s, u"shift_right"_s, u"shift_up"_s, u"shift_down"_s,
                  u"rotate_clockwise"_s, u"rotate_counter_clockwise"_s, u"mirror"_s, u"flip"_s,
                  u"invert"_s}) {
                static std::vector<QByteArray> names;
                names.push_back(name.toUtf8());
                list.push_back({names.back().constData(), [name](auto& t) {
                                    t.m_f->type(u"5"_s); // most cells lit, none on the edges' pairs
                                    t.command(name);
                                }});
            }
            return list;
        }();
        return table;
    }

    void command(const QString& name) const {
        QAction* action = m_f->window.commands().action(name);
        QVERIFY2(action != nullptr, qPrintable(name));
        action->trigger();
    }

    // The thumbnails as the strip paints them, and as its window shows them once the repaints
    // it asked for have reached the screen; each against the store.
    void check_drawn() const {
        // What the user sees comes after the event in hand, as here.
        QCoreApplication::processEvents();
        check_thumbnails(strip()->grab().toImage(), QPoint(), u"painted"_s);
        if (QTest::currentTestFailed()) {
            return;
        }
        // The screen catches up once the window's repaint has run; what it shows then is what
        // it goes on showing.
        (void)QTest::qWaitFor(
            [this] { return shows_the_scene(on_screen(), strip()->mapTo(images(), QPoint())); });
        check_thumbnails(on_screen(), strip()->mapTo(images(), QPoint()), u"on the screen"_s);
    }

    // The Images window as its backing store holds it: what the screen shows of it.
    QImage on_screen() const {
        QCoreApplication::processEvents();
        return images()->windowHandle()->screen()->grabWindow(images()->winId()).toImage();
    }

    bool shows_the_scene(const QImage& picture, QPoint origin) const {
        for (int image = 1; image <= m_f->scene.Nombre_Images; ++image) {
            if (thumbnail_in(picture, strip()->thumbnail_rect(image).translated(origin)) !=
                m_f->image(image)) {
                return false;
            }
        }
        return true;
    }

    void check_thumbnails(const QImage& picture, QPoint origin, const QString& how) const {
        const int count = m_f->scene.Nombre_Images;
        QCOMPARE(strip()->count(), count);
        const QColor mark = strip()->palette().highlight().color();
        for (int image = 1; image <= count; ++image) {
            const QRect tile = strip()->thumbnail_rect(image).translated(origin);
            const std::optional<QStringList> shown = thumbnail_in(picture, tile);
            QVERIFY2(shown.has_value(), qPrintable(u"%1: no thumbnail %2"_s.arg(how).arg(image)));
            QVERIFY2(
                *shown == m_f->image(image),
                qPrintable(u"%1: thumbnail %2 shows %3, image %2 is %4"_s.arg(how).arg(image).arg(
                    shown->join(u'/'), m_f->image(image).join(u'/'))));
            // A screen reader hears what is drawn (the name its thumbnail's interface gives).
            QCOMPARE(strip()->image_name(image),
                     u"Image %1, %2 lit"_s.arg(image).arg(shown->join(QString()).count(u'#')));
            const bool marked = picture.pixelColor(tile.topLeft() + QPoint(1, 1)) == mark;
            QVERIFY2(marked == (image == m_f->scene.Image_Courante),
                     qPrintable(u"%1: thumbnail %2 %3 marked, the current image is %4"_s.arg(how)
                                    .arg(image)
                                    .arg(marked ? u"is"_s : u"is not"_s)
                                    .arg(m_f->scene.Image_Courante)));
        }
        // Where the next thumbnail would go, in the last one's row or the row below.
        const QRect last = strip()->thumbnail_rect(count);
        for (const QRect& after : {last.translated(last.width(), 0),
                                   QRect(strip()->thumbnail_rect(1).left(), last.bottom() + 1,
                                         last.width(), last.height())}) {
            QVERIFY2(!thumbnail_in(picture, after.translated(origin)).has_value(),
                     qPrintable(u"%1: a thumbnail past the last, image %2"_s.arg(how).arg(count)));
        }
    }

    void activate_main_window() const {
        m_f->window.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &m_f->window);
    }
    ImagesWindow* images() const { return m_f->window.findChild<ImagesWindow*>(); }
    ImageStrip* strip() const { return images()->strip(); }
    void click_thumbnail(int image) const {
        QTest::mouseClick(strip(), Qt::LeftButton, {}, strip()->thumbnail_rect(image).center());
    }
    void drag_thumbnail(int from, int to) const {
        const QPoint start = strip()->thumbnail_rect(from).center();
        const QPoint end = strip()->thumbnail_rect(to).center();
        QTest::mousePress(strip(), Qt::LeftButton, {}, start);
        for (const QPoint& point : {(start + end) / 2, end}) {
            QMouseEvent move(QEvent::MouseMove, point, strip()->mapToGlobal(point), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(strip(), &move);
        }
        QTest::mouseRelease(strip(), Qt::LeftButton, {}, end);
    }
    void drag_on_grid(int row, int column, int to_row, int to_column) const {
        QWindow* handle = m_f->window.windowHandle();
        QTest::mousePress(handle, Qt::LeftButton, {}, m_f->led_centre(row, column));
        QTest::mouseMove(handle, m_f->led_centre(to_row, to_column));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, m_f->led_centre(to_row, to_column));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::ImagesPixelsTests)

#include "images_pixels_tests.moc"
