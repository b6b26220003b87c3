// Undoing a load gives back where the scene stood, not only its cells: a save after the undo
// writes where the earlier scene belonged, never over the file just loaded. From the Load
// dialog, from the command line and from a drop alike.

#include <memory>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "files/scene_file.h"
#include "mainform_fixture.h"
#include "scene/paths.h"
#include "test_main.h"
#include "windows/charger.h"
#include "windows/path_label.h"
#include "windows/sauver.h"

namespace motifs::testing {

class LoadUndoTests final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        qputenv("HOME", m_home->path().toUtf8());
        Scene good;
        good.Nombre_Images = 4;
        good.cell(3, 3, 4) = 1;
        m_good = QByteArray::fromStdString(format_scene_file(good));
        QFile file(m_home->filePath(u"good.scn"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(m_good);
        file.close();
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
    }
    void cleanup() {
        m_f.reset();
        m_home.reset();
    }

    void undo_gives_back_where_the_scene_stood_data() {
        QTest::addColumn<QString>("route");
        QTest::newRow("Load dialog") << u"dialog"_s;
        QTest::newRow("command line") << u"command line"_s;
        QTest::newRow("drop") << u"drop"_s;
    }

    void undo_gives_back_where_the_scene_stood() {
        QFETCH(QString, route);
        m_f->click_led(1, 0); // the earlier scene: one lit cell
        const Scene earlier = m_f->scene;
        const QString earlier_label = label();
        QCOMPARE(earlier.Nom_Scene, std::string(Start_Nom_Scene));

        load(route);
        QCOMPARE(m_f->scene.Nombre_Images, 4);
        QCOMPARE(m_f->scene.Nom_Scene, "good");
        const Scene loaded = m_f->scene;
        const QString loaded_label = label();
        QCOMPARE(loaded_label, QDir::toNativeSeparators(m_home->filePath(u"good.scn"_s)));

        m_f->back_to_the_window();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(m_f->scene == earlier);
        QCOMPARE(label(), earlier_label);
        QCOMPARE(m_f->count_label(), u"1"_s);
        QCOMPARE(m_f->grid(), m_f->image(1));

        // File > Save > SAVE writes the earlier scene where it belonged; good.scn stays.
        save();
        QFile good(m_home->filePath(u"good.scn"_s));
        QVERIFY(good.open(QIODevice::ReadOnly));
        QCOMPARE(good.readAll(), m_good);
        QFile saved(QString::fromStdString(scene_file_path(earlier)));
        QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(saved.fileName()));
        QCOMPARE(saved.readAll(), QByteArray::fromStdString(format_scene_file(earlier)));

        // Redo brings the loaded file's place back with its cells.
        m_f->back_to_the_window();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(m_f->scene.Motifs, loaded.Motifs);
        QCOMPARE(m_f->scene.Nombre_Images, 4);
        QCOMPARE(m_f->scene.Chemin, loaded.Chemin);
        QCOMPARE(m_f->scene.Nom_Scene, "good");
        QCOMPARE(label(), loaded_label);
    }

    // The file the program was started with is where the history begins: Ctrl+Z after
    // stepping through it leaves it whole, and undo of a stroke stops at it.
    void start_up_file_is_where_the_history_begins() {
        m_f->window.open_start_up_scene_file(m_home->filePath(u"good.scn"_s));
        const Scene loaded = m_f->scene;
        const QString loaded_label = label();
        QCOMPARE(loaded.Nombre_Images, 4);
        m_f->back_to_the_window();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_f->scene.Motifs, loaded.Motifs);
        QCOMPARE(m_f->scene.Nombre_Images, 4);
        QCOMPARE(m_f->scene.Nom_Scene, "good");
        QCOMPARE(label(), loaded_label);

        m_f->click_led(2, 2);
        m_f->back_to_the_window();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_f->scene.Motifs, loaded.Motifs);
        QCOMPARE(m_f->scene.Nombre_Images, 4);
        QCOMPARE(label(), loaded_label);
        // The stroke is still there to redo: the second Ctrl+Z took nothing away.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(m_f->scene.cell(2, 2, m_f->scene.Image_Courante), 1);
    }

    // A file named on the command line that cannot be read is outside input: its box does not
    // hold the start-up in an event loop of its own, and the scene stays as it started.
    void a_start_up_file_that_fails_says_so_without_waiting() {
        QFile bad(m_home->filePath(u"bad.scn"_s));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("2\r\nx\r\n");
        bad.close();
        const Scene before = m_f->scene;
        bool returned_with_the_box_up = false;
        const QStringList boxes = collect_message_boxes(
            [&] {
                m_f->window.open_start_up_scene_file(bad.fileName());
                returned_with_the_box_up = QApplication::activeModalWidget() != nullptr;
            },
            [] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                box->button(QMessageBox::Ok)->click();
            });
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].contains(u"bad.scn"_s), qPrintable(boxes[0]));
        QVERIFY(returned_with_the_box_up);
        QCOMPARE(m_f->scene.Motifs, before.Motifs);
        QCOMPARE(m_f->scene.Nombre_Images, before.Nombre_Images);
    }

private:
    QString label() const { return m_f->find<PathLabel>(u"Nom_Fichier"_s)->text(); }

    void load(const QString& route) {
        const QString path = m_home->filePath(u"good.scn"_s);
        if (route == u"dialog") {
            m_f->window.show_load_dialog();
            auto* charger = m_f->window.findChild<Charger*>();
            QVERIFY(charger != nullptr);
            QTRY_VERIFY(charger->isActiveWindow());
            charger->findChild<QLineEdit*>(u"Text1"_s)->setText(u"good"_s);
            QTest::mouseClick(charger->findChild<QPushButton*>(u"Action"_s), Qt::LeftButton);
        } else if (route == u"command line") {
            // After the user's first step: the start-up load is then a step of its own too.
            m_f->window.open_start_up_scene_file(path);
        } else {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            const QPoint where(100, 100);
            QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&m_f->window, &enter);
            QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&m_f->window, &drop);
            QVERIFY(drop.isAccepted());
        }
    }

    void save() {
        m_f->window.show_save_dialog();
        auto* sauver = m_f->window.findChild<Sauver*>();
        QVERIFY(sauver != nullptr);
        QTRY_VERIFY(sauver->isActiveWindow());
        QTest::mouseClick(sauver->findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
        QVERIFY(!sauver->isVisible());
    }

    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_good;
    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::LoadUndoTests)

#include "load_undo_tests.moc"
