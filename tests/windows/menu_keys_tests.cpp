// The menu bar from the keyboard, as the desktop's other programs work it: Alt and the
// underlined letter, F10, and the arrows passing over the dashed item.

#include <algorithm>
#include <memory>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "mainform_fixture.h"
#include "test_main.h"

namespace motifs::testing {

class MenuKeysTests final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
        m_f->led(1, 0)->setFocus();
        QTRY_VERIFY(m_f->led(1, 0)->hasFocus());
    }
    void cleanup() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        m_f.reset();
    }

    // The captions read as before; the letters after '&' are underlined and open them.
    void menus_have_mnemonics() {
        const QList<QAction*> top = m_f->window.menuBar()->actions();
        QCOMPARE(top[0]->text(), u"&File"_s);
        QCOMPARE(top[1]->text(), u"&Help"_s);
    }

    void keys_open_the_file_menu_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Alt+F") << int{Qt::Key_F} << int{Qt::AltModifier};
        QTest::newRow("F10") << int{Qt::Key_F10} << int{Qt::NoModifier};
    }

    void keys_open_the_file_menu() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key),
                        static_cast<Qt::KeyboardModifiers>(modifiers));
        QTRY_COMPARE(QApplication::activePopupWidget(), files());
        QCOMPARE(m_f->ended, 0);
    }

    void alt_h_shows_the_about_window() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
        QWidget* about = m_f->find(u"ABOUT"_s);
        QVERIFY(about != nullptr);
        QTRY_VERIFY(about->isVisible());
    }

    // Down from "Export…" lands on "Exit", and Up from "Exit" on "Export…": the dashes are
    // never the keyboard's. The pointer still chooses them, and they do nothing.
    void the_arrows_pass_over_the_dashes() {
        QMenu* menu = files();
        menu->popup(m_f->window.mapToGlobal(QPoint(0, 0)));
        QTRY_COMPARE(QApplication::activePopupWidget(), menu);
        const auto active = [menu] {
            return menu->activeAction() == nullptr ? QString() : menu->activeAction()->objectName();
        };
        QStringList visited;
        for (int step = 0; step < 5; ++step) {
            QTest::keyClick(menu, Qt::Key_Down);
            visited << active();
        }
        QTest::keyClick(menu, Qt::Key_Up);
        visited << active();
        QCOMPARE(visited, (QStringList{u"Load"_s, u"Save"_s, u"key_import"_s, u"key_export"_s,
                                       u"Exit"_s, u"key_export"_s}));

        auto* dashes = m_f->find<QAction>(u"Rien"_s);
        QVERIFY(dashes->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(dashes).center());
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(m_f->ended, 0);
        const QWidgetList windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(windows.begin(), windows.end(),
                               [](const QWidget* window) { return window->isVisible(); }),
                 1);
    }

    // Every key of the window, those of the menu items included, is in the manual page.
    void every_key_is_in_the_manual() {
        QFile page(QStringLiteral(MOTIFS_SOURCE_DIR "/app/motifs.1"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        // The page spells keys as the keyboard labels them, with groff's unbreakable blank.
        QString text = QString::fromUtf8(page.readAll());
        text.replace(u"\\~"_s, u" "_s);
        const QList<std::pair<QString, QString>> spelled{{u"PgDown"_s, u"Page Down"_s},
                                                         {u"PgUp"_s, u"Page Up"_s},
                                                         {u"Ins"_s, u"Insert"_s},
                                                         {u"Del"_s, u"Delete"_s}};
        int keys = 0;
        for (const QAction* action : m_f->window.findChildren<QAction*>()) {
            for (const QKeySequence& sequence : action->shortcuts()) {
                QString key = sequence.toString(QKeySequence::PortableText);
                for (const auto& [short_form, long_form] : spelled) {
                    if (key.endsWith(u'+' + short_form)) {
                        key = key.left(key.size() - short_form.size()) + long_form;
                    }
                }
                QVERIFY2(text.contains(key), qPrintable(action->objectName() + u": "_s + key));
                ++keys;
            }
        }
        QVERIFY(keys >= 10);
    }

private:
    QMenu* files() const { return m_f->find<QMenu>(u"Files"_s); }

    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::MenuKeysTests)

#include "menu_keys_tests.moc"
