#pragma once

// The entry of every window test program: the offscreen platform whatever the user's session,
// and a fixed style and number settings, so that the tests see the same windows wherever they
// run.

#include <QApplication>
#include <QLocale>
#include <QTest>

#define MOTIFS_WINDOW_TEST_MAIN(TestClass)                                                         \
    int main(int argc, char* argv[]) {                                                             \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        QApplication app(argc, argv);                                                              \
        QApplication::setStyle(QStringLiteral("Fusion"));                                          \
        QLocale::setDefault(QLocale::c());                                                         \
        TestClass tests;                                                                           \
        return QTest::qExec(&tests, argc, argv);                                                   \
    }
