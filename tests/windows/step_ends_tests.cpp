// Where the main window ends one undo step and begins the next, beyond the rules' own steps:
// a load from the Load dialog is a step of its own, and another window taking the focus ends a
// drag whose release it took along.

#include <memory>

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "dialog_test_support.h"
#include "files/scene_file.h"
#include "mainform_fixture.h"
#include "test_main.h"
#include "windows/charger.h"

namespace motifs::testing {

class StepEndsTests final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
        m_f->back_to_the_window();
    }
    void cleanup() { m_f.reset(); }

    // The load ends a step there and then: a click after it is a step of its own, and its
    // undo leaves the loaded scene, not the one from before the load.
    void a_click_after_a_load_from_the_dialog_undoes_alone() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Scene file_scene;
        file_scene.Nombre_Images = 4;
        file_scene.cell(2, 2, 1) = 1;
        file_scene.cell(5, 1, 4) = 1;
        write_file(dir.filePath(u"vague.scn"_s),
                   QByteArray::fromStdString(format_scene_file(file_scene)));
        m_f->scene.Chemin = dir.path().toStdString();
        m_f->scene.Nom_Scene = "vague";
        m_f->click_led(1, 1); // a step before the load, for the load to be told apart from
        const Scene before_load = m_f->scene;

        m_f->find<QAction>(u"Load"_s)->trigger();
        auto* charger = m_f->window.findChild<Charger*>();
        QVERIFY(charger != nullptr);
        QTest::mouseClick(charger->findChild<QPushButton*>(u"Action"_s), Qt::LeftButton);
        QCOMPARE(m_f->scene.Nombre_Images, 4);
        const Scene loaded = m_f->scene;

        m_f->back_to_the_window();
        m_f->click_led(3, 4);
        QCOMPARE(m_f->scene.cell(3, 4, 1), 1);
        undo();
        QCOMPARE(m_f->scene.Motifs, loaded.Motifs);
        QCOMPARE(m_f->scene.Nombre_Images, 4);
        QCOMPARE(m_f->grid(), m_f->image(1));
        undo();
        QCOMPARE(m_f->scene.Motifs, before_load.Motifs);
        QCOMPARE(m_f->scene.Nombre_Images, 1);
    }

    // A drag over two cells whose release another window took: coming back, the drag is over,
    // and one undo takes both cells back.
    void another_window_ends_a_drag() {
        QWindow* handle = m_f->window.windowHandle();
        QTest::mousePress(handle, Qt::LeftButton, {}, m_f->led_centre(4, 0));
        QTest::mouseMove(handle, m_f->led_centre(4, 1));
        QCOMPARE(m_f->grid()[3], u"##...."_s);

        QWidget other;
        open_window(&other);
        QVERIFY(!m_f->window.isActiveWindow());
        m_f->back_to_the_window();
        undo();
        QCOMPARE(m_f->grid()[3], u"......"_s);
        QCOMPARE(m_f->scene.cell(4, 0, 1), 0);
        QCOMPARE(m_f->scene.cell(4, 1, 1), 0);
    }

private:
    static void undo() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    }

    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::StepEndsTests)

#include "step_ends_tests.moc"
