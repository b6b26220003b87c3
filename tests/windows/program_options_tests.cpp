#include "windows/program_options.h"

#include <QObject>
#include <QRegularExpression>
#include <QTest>

#include "test_main.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

class ProgramOptionsTests final : public QObject {
    Q_OBJECT

private slots:
    void reads_the_command_line_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("scene_file");
        QTest::addColumn<QString>("error");
        const int run = int(ProgramOptions::Action::Run);
        const int help = int(ProgramOptions::Action::Help);
        const int version = int(ProgramOptions::Action::Version);
        const int wrong = int(ProgramOptions::Action::Usage_Error);
        QTest::newRow("nothing") << QStringList{} << run << QString() << QString();
        QTest::newRow("a scene") << QStringList{u"vague.scn"_s} << run << u"vague.scn"_s
                                 << QString();
        QTest::newRow("--help") << QStringList{u"--help"_s} << help << QString() << QString();
        QTest::newRow("-h after a scene")
            << QStringList{u"vague.scn"_s, u"-h"_s} << help << QString() << QString();
        QTest::newRow("--version")
            << QStringList{u"--version"_s} << version << QString() << QString();
        QTest::newRow("-v") << QStringList{u"-v"_s} << version << QString() << QString();
        // The whole line is judged before help or the version answers, and the first asked
        // for answers.
        QTest::newRow("--version, then a wrong option")
            << QStringList{u"--version"_s, u"--bogus"_s} << wrong << QString()
            << u"unknown option '--bogus'"_s;
        QTest::newRow("a wrong option, then --help")
            << QStringList{u"-bogus"_s, u"--help"_s} << wrong << QString()
            << u"unknown option '-bogus'"_s;
        QTest::newRow("-h with two scenes") << QStringList{u"-h"_s, u"a.scn"_s, u"b.scn"_s} << wrong
                                            << QString() << u"one scene file at most, not 2"_s;
        QTest::newRow("--help, then --version")
            << QStringList{u"--help"_s, u"--version"_s} << help << QString() << QString();
        QTest::newRow("-v, then -h")
            << QStringList{u"-v"_s, u"-h"_s} << version << QString() << QString();
        // Qt's options are passed over, with their values: help still answers, and -reverse
        // is no -v.
        QTest::newRow("help among Qt's options")
            << QStringList{u"-reverse"_s, u"-style"_s, u"fusion"_s, u"--help"_s} << help
            << QString() << QString();
        QTest::newRow("Qt's options and a scene")
            << QStringList{u"-reverse"_s, u"-style"_s, u"-h"_s, u"vague.scn"_s} << run
            << u"vague.scn"_s << QString();
        QTest::newRow("Qt's value after '='") << QStringList{u"--style=fusion"_s, u"vague.scn"_s}
                                              << run << u"vague.scn"_s << QString();
        QTest::newRow("Qt's option without its value")
            << QStringList{u"vague.scn"_s, u"-platform"_s} << wrong << QString()
            << u"option '-platform' needs a value"_s;
        QTest::newRow("a value after '=' where Qt takes none")
            << QStringList{u"-reverse=yes"_s} << wrong << QString()
            << u"unknown option '-reverse=yes'"_s;
        QTest::newRow("unknown option") << QStringList{u"--bogus"_s, u"vague.scn"_s} << wrong
                                        << QString() << u"unknown option '--bogus'"_s;
        QTest::newRow("unknown option with one dash")
            << QStringList{u"-bogus"_s} << wrong << QString() << u"unknown option '-bogus'"_s;
        QTest::newRow("a Qt option after --")
            << QStringList{u"--"_s, u"-reverse"_s} << run << u"-reverse"_s << QString();
        QTest::newRow("two scenes") << QStringList{u"a.scn"_s, u"b.scn"_s} << wrong << QString()
                                    << u"one scene file at most, not 2"_s;
        QTest::newRow("-- ends the options")
            << QStringList{u"--"_s, u"--help"_s} << run << u"--help"_s << QString();
        QTest::newRow("a lone dash is a name") << QStringList{u"-"_s} << run << u"-"_s << QString();
    }

    void reads_the_command_line() {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, scene_file);
        QFETCH(QString, error);
        const ProgramOptions options = parse_program_options(arguments);
        QCOMPARE(int(options.action), action);
        QCOMPARE(options.scene_file, scene_file);
        QCOMPARE(options.error, error);
    }

    // Qt is handed its options alone, values included, in their order.
    void sets_qt_options_apart() {
        const QStringList arguments{u"-platform"_s,         u"offscreen"_s, u"--reverse"_s,
                                    u"-stylesheet=a.qss"_s, u"--"_s,        u"-style"_s};
        const ProgramOptions options = parse_program_options(arguments);
        QCOMPARE(int(options.action), int(ProgramOptions::Action::Run));
        QCOMPARE(options.scene_file, u"-style"_s);
        QCOMPARE(options.qt_arguments, (QList<qsizetype>{0, 1, 2, 3}));
    }

    void reads_the_board_port_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("board_port");
        QTest::addColumn<QString>("scene_file");
        QTest::addColumn<QString>("error");
        const QString none;
        QTest::newRow("none") << QStringList{u"vague.scn"_s} << none << u"vague.scn"_s << none;
        QTest::newRow("the next argument")
            << QStringList{u"--board"_s, u"/dev/ttyACM0"_s} << u"/dev/ttyACM0"_s << none << none;
        QTest::newRow("joined") << QStringList{u"--board=ttyUSB0"_s} << u"ttyUSB0"_s << none
                                << none;
        QTest::newRow("with a scene after it") << QStringList{u"--board"_s, u"p"_s, u"vague.scn"_s}
                                               << u"p"_s << u"vague.scn"_s << none;
        QTest::newRow("with a scene before it")
            << QStringList{u"vague.scn"_s, u"--board=p"_s} << u"p"_s << u"vague.scn"_s << none;
        QTest::newRow("a port that looks like an option")
            << QStringList{u"--board"_s, u"-x"_s} << u"-x"_s << none << none;
        QTest::newRow("the last one given")
            << QStringList{u"--board=a"_s, u"--board"_s, u"b"_s} << u"b"_s << none << none;
        const QString missing = u"option '--board' requires a port"_s;
        QTest::newRow("missing") << QStringList{u"--board"_s} << none << none << missing;
        QTest::newRow("empty") << QStringList{u"--board="_s} << none << none << missing;
        QTest::newRow("after --") << QStringList{u"--"_s, u"--board"_s} << none << u"--board"_s
                                  << none;
    }

    void reads_the_board_port() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, board_port);
        QFETCH(QString, scene_file);
        QFETCH(QString, error);
        const ProgramOptions options = parse_program_options(arguments);
        QCOMPARE(options.error, error);
        QCOMPARE(int(options.action), int(error.isEmpty() ? ProgramOptions::Action::Run
                                                          : ProgramOptions::Action::Usage_Error));
        if (error.isEmpty()) {
            QCOMPARE(options.board_port, board_port);
            QCOMPARE(options.scene_file, scene_file);
        }
    }

    void reads_the_recovery_options_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("recover_id");
        QTest::addColumn<bool>("no_recovery");
        QTest::addColumn<QString>("error");
        const int run = int(ProgramOptions::Action::Run);
        const int list = int(ProgramOptions::Action::List_Journals);
        const int wrong = int(ProgramOptions::Action::Usage_Error);
        const QString none;
        QTest::newRow("list") << QStringList{u"--recover"_s} << list << none << false << none;
        QTest::newRow("one") << QStringList{u"--recover=h_u1_p2_ab"_s} << run << u"h_u1_p2_ab"_s
                             << false << none;
        QTest::newRow("off") << QStringList{u"--no-recovery"_s, u"a.scn"_s} << run << none << true
                             << none;
        QTest::newRow("no name") << QStringList{u"--recover="_s} << wrong << none << false
                                 << u"option '--recover=' needs a journal's name"_s;
        QTest::newRow("with a scene")
            << QStringList{u"--recover=x"_s, u"a.scn"_s} << wrong << none << false
            << u"a scene file and '--recover=' cannot both start the window"_s;
        QTest::newRow("restored and off")
            << QStringList{u"--no-recovery"_s, u"--recover=x"_s} << wrong << none << false
            << u"'--recover=' and '--no-recovery' cannot go together"_s;
        QTest::newRow("a file named so, after --")
            << QStringList{u"--"_s, u"--recover"_s} << run << none << false << none;
    }

    void reads_the_recovery_options() {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, recover_id);
        QFETCH(bool, no_recovery);
        QFETCH(QString, error);
        const ProgramOptions options = parse_program_options(arguments);
        QCOMPARE(options.error, error);
        QCOMPARE(int(options.action), action);
        if (error.isEmpty()) {
            QCOMPARE(options.recover_id, recover_id);
            QCOMPARE(options.no_recovery, no_recovery);
        }
    }

    void help_names_the_options_and_version_the_program() {
        const QString help = program_help_text();
        QVERIFY(help.startsWith(u"Usage: motifs [OPTION]... [SCENE]\n"_s));
        QVERIFY(help.contains(u"--help"_s));
        QVERIFY(help.contains(u"--version"_s));
        QVERIFY(help.contains(u"--board PORT"_s));
        QVERIFY(help.contains(u"--recover=ID"_s));
        QVERIFY(help.contains(u"--no-recovery"_s));
        // The name and version, then the copyright and the licence, as GNU's standards ask.
        const QStringList version = program_version_text().split(u'\n');
        QVERIFY(QRegularExpression(u"^motifs [0-9]+\\.[0-9]+\\.[0-9]+$"_s)
                    .match(version.value(0))
                    .hasMatch());
        QVERIFY(version.value(1).startsWith(u"Copyright (C) "_s));
        QVERIFY(version.value(2).startsWith(u"License MIT"_s));
        QCOMPARE(version.last(), QString());
    }
};

} // namespace motifs

MOTIFS_WINDOW_TEST_MAIN(motifs::ProgramOptionsTests)

#include "program_options_tests.moc"
