/*
 * Table-driven test of the command-line parser. parse_data lists argument lists, each with the
 * home folder, init-db flag, connection string and quit flag it should give, or the start of the
 * refusal it should give instead. parse puts "tavlo" in front of each list, builds a TCommandLine
 * and checks either the error or the parsed fields. Fields not in the table are expected from
 * which arguments are present, using the fixed values the rows share. helpAndVersion checks the
 * --help, -h and --version flags and the texts they give.
 */
#include "app/commandline.h"

#include <QTest>

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("home");
        QTest::addColumn<bool>("initDb");
        QTest::addColumn<QString>("connStr");
        QTest::addColumn<bool>("quit");
        QTest::addColumn<QString>("error"); // the beginning of the refusal, empty when understood
        // Passed as a single argument after --init-db and expected back as InitConnStr.
        const QString conn = "Provider=PostgreSQL;Data Source=h;Initial Catalog=t";
        QTest::newRow("nothing") << QStringList{} << "" << false << "" << false << "";
        QTest::newRow("home") << QStringList{"--home", "/d"} << "/d" << false << "" << false << "";
        QTest::newRow("home with =") << QStringList{"--home=/d e"} << "/d e" << false << "" << false << "";
        // Qt's -platform and its value are let through; they are not taken as the connection
        // string for --init-db.
        QTest::newRow("Qt's platform is no connection") << QStringList{"--home", "/d", "--init-db", "-platform", "offscreen"}
                                                        << "/d" << true << "" << false << "";
        QTest::newRow("connection after Qt's option") << QStringList{"-platform", "offscreen", "--init-db", conn} << "" << true << conn
                                                      << false << "";
        QTest::newRow("connection first") << QStringList{"--init-db", conn, "-style=fusion", "-reverse"} << "" << true << conn
                                          << false << "";
        QTest::newRow("quit at sign-in") << QStringList{"--quit-at-signin", "-platform", "offscreen"} << "" << false << "" << true
                                         << "";
        QTest::newRow("report") << QStringList{"--home", "/d", "--report", "1", "--id", "7", "--pdf", "o.pdf"} << "/d" << false << ""
                                << false << "";
        QTest::newRow("report as RTF") << QStringList{"--report", "a.fr3", "--rtf", "o.rtf"} << "" << false << "" << false << "";
        QTest::newRow("backup") << QStringList{"--home", "/d", "--backup", "/b/x.bak"} << "/d" << false << "" << false << "";
        QTest::newRow("restore") << QStringList{"--restore=/b/x.bak"} << "" << false << "" << false << "";
        // Errors are matched only by their beginning, so one prefix stands for each kind of
        // refusal.
        QTest::newRow("backup and restore") << QStringList{"--backup", "a.bak", "--restore", "b.bak"} << "" << false << "" << false
                                            << "--backup 和 --restore 不能";
        QTest::newRow("backup with a report") << QStringList{"--backup", "a.bak", "--report", "1"} << "" << false << "" << false
                                              << "--backup 和 --restore 不能";
        QTest::newRow("backup without file") << QStringList{"--backup="} << "" << false << "" << false << "--backup 和 --restore 需要";
        QTest::newRow("depreciate") << QStringList{"--home", "/d", "--depreciate", "2025-01", "--user", "clerk"} << "/d" << false << ""
                                    << false << "";
        QTest::newRow("depreciation CSV") << QStringList{"--depreciation-csv", "d.csv", "--period", "2025-01"} << "" << false << ""
                                          << false << "";
        QTest::newRow("depreciation CSV without month") << QStringList{"--depreciation-csv", "d.csv"} << "" << false << "" << false
                                                        << "--depreciate 需要";
        QTest::newRow("depreciate with a backup") << QStringList{"--depreciate", "2025-01", "--backup", "a.bak"} << "" << false << ""
                                                  << false << "--depreciate 和 --depreciation-csv 不能";
        QTest::newRow("month without depreciation") << QStringList{"--period", "2025-01"} << "" << false << "" << false
                                                    << "--period 和 --user 只与";
        // Misspelled options are refused. For "-plaform=offscreen", only the part before '=' is
        // named.
        QTest::newRow("unknown option") << QStringList{"--init-bd"} << "" << false << "" << false << "不认识的命令行选项: --init-bd";
        QTest::newRow("unknown Qt-like option") << QStringList{"-plaform=offscreen"} << "" << false << "" << false
                                                << "不认识的命令行选项: -plaform";
        QTest::newRow("home without folder") << QStringList{"--home"} << "" << false << "" << false << "Missing value";
        QTest::newRow("stray argument") << QStringList{"tavlo.mdb"} << "" << false << "" << false << "多余的命令行参数: tavlo.mdb";
        QTest::newRow("template file") << QStringList{"--home", "/d", "/t/a.FR3"} << "/d" << false << "" << false << "";
        QTest::newRow("template file with a backup") << QStringList{"--backup", "/b/x.bak", "/t/a.FR3"} << "" << false << "" << false
                                                     << "多余的命令行参数: /t/a.FR3";
        QTest::newRow("two template files") << QStringList{"a.fr3", "b.fr3"} << "" << false << "" << false << "多余的命令行参数: a.fr3 b.fr3";
        // The first extra argument becomes the connection and the second is refused. For error
        // rows, only the error column is checked.
        QTest::newRow("two connections") << QStringList{"--init-db", "a", "b"} << "" << true << "" << false << "多余的命令行参数: b";
    }
    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        // The program name comes first, as argv[0] would.
        const TCommandLine line(QStringList{"tavlo"} + args);
        if (!error.isEmpty()) {
            // A refusal must start with the expected text and end with the pointer to --help.
            QVERIFY2(line.Error.startsWith(error), qPrintable(line.Error));
            QVERIFY(line.Error.endsWith("--help 查看可用的选项."));
            return;
        }
        QVERIFY2(line.Error.isEmpty(), qPrintable(line.Error));
        QTEST(line.Home, "home");
        QTEST(line.InitDb, "initDb");
        QTEST(line.InitConnStr, "connStr");
        QTEST(line.QuitAtSignIn, "quit");
        // The expected values come from the arguments present. Each row that uses an option passes
        // the same value (for example "/b/x.bak" for --backup), so one constant fits every row.
        // --restore is matched only in its "=" form.
        QCOMPARE(line.Report, args.contains("--report"));
        QCOMPARE(line.BackupFile, args.contains("--backup") ? QStringLiteral("/b/x.bak") : QString());
        QCOMPARE(line.RestoreFile, args.contains("--restore=/b/x.bak") ? QStringLiteral("/b/x.bak") : QString());
        QCOMPARE(line.DepreciateMonth, args.contains("--depreciate") ? QStringLiteral("2025-01") : QString());
        QCOMPARE(line.DepreciationCsv, args.contains("--depreciation-csv") ? QStringLiteral("d.csv") : QString());
        QCOMPARE(line.Period, args.contains("--period") ? QStringLiteral("2025-01") : QString());
        QCOMPARE(line.User, args.contains("clerk") ? QStringLiteral("clerk") : QString());
        QCOMPARE(line.DesignFile, args.contains("/t/a.FR3") ? QStringLiteral("/t/a.FR3") : QString());
        // Neither flag is set by any row of the table.
        QVERIFY(!line.Help && !line.Version);
    }

    void helpAndVersion()
    {
        // --help is a request, not an error, and its text lists the program's own options.
        const TCommandLine help({"tavlo", "--help"});
        QVERIFY(help.Help && help.Error.isEmpty());
        for (const char *option : {"--home <DIR>", "--init-db", "--quit-at-signin", "--version"})
            QVERIFY2(help.HelpText().contains(QLatin1String(option)), option);
        // Qt's own options are let through, not offered
        QVERIFY(!help.HelpText().contains("platform"));
        QVERIFY(TCommandLine({"tavlo", "-h"}).Help);
        QVERIFY(TCommandLine({"tavlo", "--version"}).Version);
        QCOMPARE(TCommandLine::VersionText(), QStringLiteral("Tavlo设备管理系统 通用版 2.2 Build080728"));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
