#pragma once

// The entry of every window test program: the offscreen platform whatever the user's session,
// and a fixed style and number settings, so that the tests see the same windows wherever they
// run; and a message box no test awaits fails the test instead of waiting for ever.

#include <QApplication>
#include <QLocale>
#include <QTest>

#include "message_box_guard.h"

#define MOTIFS_WINDOW_TEST_MAIN(TestClass)                                                         \
    int main(int argc, char* argv[]) {                                                             \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        QApplication app(argc, argv);                                                              \
        QApplication::setStyle(QStringLiteral("Fusion"));                                          \
        QLocale::setDefault(QLocale::c());                                                         \
        motifs::testing::MessageBoxGuard guard(app);                                               \
        TestClass tests;                                                                           \
        return QTest::qExec(&tests, argc, argv);                                                   \
    }
