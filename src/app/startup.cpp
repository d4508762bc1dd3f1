#include "startup.h"

#include "commandline.h"
#include "commandtarget.h"
#include "dbconfiger.h"
#include "dbconfigfrm.h"
#include "errorhandler.h"
#include "widgets/commandroute.h"
#include "homefiles.h"
#include "inifile.h"
#include "mainfrm.h"
#include "messageboxes.h"
#include "splashfrm.h"
#include "appwindows.h"

#include "depreciation/depreciationcommand.h"

#include "admin/company.h"
#include "admin/keyvalue.h"
#include "admin/operator.h"
#include "admin/optionlist.h"
#include "admin/options.h"
#include "admin/product.h"
#include "admin/rights.h"
#include "data/apphome.h"
#include "data/connstr.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/newerschema.h"
#include "data/schema.h"
#include "data/messagebox.h"
#include "data/sqliteengine.h"
#include "maintenance/backup.h"
#include "ledger/account.h"
#include "ledger/department.h"
#include "ledger/fieldcaptions.h"
#include "ledger/session.h"
#include "maintenance/databaseupgrade.h"
#include "reports/defaultreports.h"
#include "ledger/equipmentset.h"
#include "ledger/equipmentwhere.h"
#include "reports/designerfrm.h"
#include "reports/rep.h"
#include "reports/reportcommand.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QScreen>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>
#include <memory>
#include <QTranslator>

namespace {

// The editors and captions address the option rows by position: a table with fewer is incomplete.

// The shipped report templates go into a database the program has just created, or once into
// one from before them; always true, so that it can end a chain of connection steps.
bool shipTemplates()
{
    try {
        TDefaultReports::ShipOnce(Database());
    } catch (const EDatabaseError &) {
        // a login that may not write there: the templates go in at a start by one that may
    }
    return true;
}

QString cfgFile() { return AppHome::File(QStringLiteral("cfg.ini")); }

// The database file a connection string names for the embedded engine; a null text for a server.
QString embeddedFile(const QString &connStr)
{
    const QString s = connStr + QLatin1Char(';');
    if (ConnStrValue(s, QStringLiteral("Provider")) != TSqlDialect::JetProvider)
        return QString();
    const QString file = ConnStrValue(s, QStringLiteral("Data Source"));
    return file.isNull() ? QStringLiteral("") : file;
}

// The connected database as the user knows it: its file, or its name on its server.
QString databaseName()
{
    const QString file = embeddedFile(Database().ConnectionString());
    if (!file.isNull())
        return QStringLiteral("数据库文件 \"%1\"").arg(QDir::toNativeSeparators(file));
    return QStringLiteral("服务器 %1 上的数据库 \"%2\"").arg(Database().DataSource(), Database().ConnValue(QStringLiteral("Initial Catalog")));
}

// Why the connected embedded file cannot be used when that is no damage (no permission, a lock
// of another program); empty for a server or a file that can be read.
QString accessProblem(const QString &file)
{
    return file.isEmpty() ? QString() : SqliteFileAccessProblem(file);
}

QString whatToDo()
{
    const bool embedded = !embeddedFile(Database().ConnectionString()).isNull();
    return embedded ? QStringLiteral("\r\n请从备份恢复它,或在随后的对话框中选择另一个数据库文件;确实要从头开始时,可以在那里建立一个新的空数据库.")
                    : QStringLiteral("\r\n请从备份恢复它,或在随后的对话框中选择另一个数据库.");
}

} // namespace

int TStartup::Run(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const TCommandLine commandLine(args);
    Session();
    auto homeFolder = [&commandLine] {
        if (commandLine.Home.isEmpty())
            AppHome::Init({});
        else
            AppHome::SetDir(commandLine.Home);
    };
    // none of these needs a window, so none needs a display either
    if (!commandLine.Error.isEmpty() || commandLine.Help || commandLine.Version || commandLine.InitDb
        || !commandLine.BackupFile.isEmpty() || !commandLine.RestoreFile.isEmpty() || commandLine.Depreciation()) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        if (!commandLine.Error.isEmpty()) {
            err << commandLine.Error << Qt::endl;
            return 2;
        }
        if (commandLine.Help) {
            out << commandLine.HelpText();
            return 0;
        }
        if (commandLine.Version) {
            out << TCommandLine::VersionText() << Qt::endl;
            return 0;
        }
        homeFolder();
        if (commandLine.Depreciation())
            return DepreciationCommand(commandLine, out, err);
        if (!commandLine.InitDb)
            return BackupCommand(commandLine.BackupFile, commandLine.RestoreFile, out, err);
        return InitDatabase(commandLine.InitConnStr, out, err);
    }

    if (commandLine.Report)
        return ReportCommand(argc, argv, args);

    TApplication app(argc, argv);
    // the program ends when the main window's close steps are done, not with its last window
    app.setQuitOnLastWindowClosed(false);
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
    app.setWindowIcon(QIcon(QStringLiteral(":/images/tavlo.png")));
    // the desktop finds the menu entry's name and icon for the windows through it
    QGuiApplication::setDesktopFileName(QStringLiteral("tavlo"));
    homeFolder();
    TMessageBoxes boxes;
    InstallMessageBoxes(&boxes);

    RegisterWindows();
    TStartup startup;
    startup.DesignFile = commandLine.DesignFile;
    startup.QuitAtSignIn = commandLine.QuitAtSignIn || qEnvironmentVariable("TAVLO_QUIT_AT_SIGNIN") == QLatin1String("1");
    int code = 1;
    try {
        code = startup.Execute();
    } catch (const Exception &e) {
        // before the main window runs there is nothing to report an error to
        InfoBox(e.message());
    }
    InstallMessageBoxes(nullptr);
    return code;
}

TStartup::TStartup()
    : RunConnectionDialog([](TDBConfigFrm &dialog) { return dialog.exec() == QDialog::Accepted; }),
      SignIn([](TmainFrm &main) { return main.SignIn(); })
{
}

int TStartup::Execute()
{
    QCoreApplication::setApplicationName(AppTitle);
    QCoreApplication::processEvents();
    // the publisher tag is looked for before the default cfg.ini is written, so a first start
    // shows the bare build label
    ApplyPublisherTag();
    FirstStart = InstallHomeFiles(AppHome::Dir()).contains(cfgFile());

    auto splash = std::make_unique<TSplashFrm>();
    splash->show();
    splash->ShowHint(QStringLiteral("正在连接数据库,请稍候..."));
    if (!ConnectAndLoad(*splash))
        return 0;

    TmainFrm main;
    if (TmainFrm::IsRegistered(TmainFrm::TNavWindow::Equipment))
        main.OpenNavigationWindow(TmainFrm::TNavWindow::Equipment);
    splash.reset();

    if (QuitAtSignIn)
        armQuitAtSignIn();
    if (!SignIn(main)) {
        main.close();
        return 0;
    }
    TCommandRoute::RunCommand([] { TDatabaseUpgrade::OfferAfterSignIn(); });
    // a desktop without window manager does not maximise by itself
    if (const QScreen *screen = main.screen())
        main.setGeometry(screen->availableGeometry());
    QObject::connect(&main, &TmainFrm::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    main.showMaximized();
    FirstRunPrompts(main);
    if (!DesignFile.isEmpty())
        TCommandRoute::RunCommand([&main, this] {
            // the template works over the equipment the operator sees, as a file is printed from
            // the command line
            TEquipmentSet equipment;
            TEquipmentWhere where;
            equipment.Search(where);
            TDesignerFrm::DesignFile({ReportData(equipment.Query()), ReportData(where.DataSet())}, DesignFile, &main);
        });
    return QCoreApplication::exec();
}

void TStartup::ApplyPublisherTag()
{
    // a file that cannot be used counts as missing
    const TIniFile &cfg = TIniFile::Shared(cfgFile());
    const bool exists = QFileInfo::exists(cfg.FileName()) && cfg.Problem().isEmpty();
    SetAppBuild(BuildLabel(exists, exists ? cfg.ReadString(QStringLiteral("publish"), QStringLiteral("b"), QString()) : QString()));
}

bool TStartup::tryConnect(TDBConfigFrm &dialog)
{
    const TDBConfiger settings;
    if (FirstStart && settings.ProviderIdx == TDBConfiger::Jet && settings.DefaultCon) {
        try {
            TSchema::CreateEmbedded(TDBConfiger::DefaultDatabaseFile());
        } catch (const Exception &e) {
            InfoBox(QStringLiteral("无法建立内置数据库,提示如下:\r\n%1").arg(e.message()));
            return false;
        }
    }
    const QString connStr = dialog.GetConnStr();
    const QString file = embeddedFile(connStr);
    if (!file.isNull() && !QFileInfo::exists(file)) {
        // a database that was moved, renamed or is on a drive not mounted is not replaced by an
        // empty one: the user would find an empty ledger and start filling it
        InfoBox(QStringLiteral("连接时失败,提示如下:\r\n数据库文件 \"%1\" 不存在.\r\n"
                               "它可能被移动、改名或删除了,或者它所在的网络驱动器没有连接.\r\n"
                               "请在随后的对话框中指定数据库文件;确实要从头开始时,可以在那里建立一个新的空数据库.")
                    .arg(QDir::toNativeSeparators(file)));
        return false;
    }
    if (file.isNull()) {
        try {
            Database().Open(connStr);
        } catch (const Exception &e) {
            InfoBox(QStringLiteral("连接时失败,提示如下:\r\n%1").arg(e.message()));
            return false;
        }
        return checkDatabase() && shipTemplates();
    }
    // the engine's words alone ("file is not a database") do not say which file
    try {
        Database().Open(connStr);
    } catch (const Exception &e) {
        const QString problem = accessProblem(file);
        InfoBox(problem.isEmpty() ? QStringLiteral("连接时失败,提示如下:\r\n%1\r\n\r\n数据库文件 \"%2\" 已损坏,或者不是本程序的数据库.")
                                            .arg(e.message(), QDir::toNativeSeparators(file))
                                        + whatToDo()
                                  : QStringLiteral("连接时失败:\r\n") + problem);
        return false;
    }
    return checkDatabase() && shipTemplates();
}

bool TStartup::checkDatabase()
{
    const QString where = databaseName();
    QString problem;
    try {
        const QStringList missing = TSchema::MissingTables(Database());
        if (TSchema::ExistingTables(Database()).isEmpty())
            problem = QStringLiteral("%1 是空的,其中没有本程序的任何数据表.").arg(where);
        else if (!missing.isEmpty())
            problem = QStringLiteral("%1 缺少数据表 %2,它不完整或者不是本程序的数据库.").arg(where, missing.join(QStringLiteral(", ")));
    } catch (const EDatabaseError &e) {
        problem = accessProblem(embeddedFile(Database().ConnectionString()));
        if (!problem.isEmpty()) {
            Database().SetConnected(false);
            InfoBox(problem);
            return false;
        }
        problem = QStringLiteral("%1 已损坏,或者不是本程序的数据库(%2).").arg(where, e.engineText());
    }
    if (problem.isEmpty())
        return true;
    Database().SetConnected(false);
    InfoBox(problem + whatToDo());
    return false;
}

bool TStartup::ConnectAndLoad(TSplashFrm &splash)
{
    TDBConfigFrm dialog;
    for (;;) {
        if (tryConnect(dialog)) {
            splash.ShowHint(QStringLiteral("数据库连接成功,请稍候..."));
            try {
                Session().Load();
                // copies an upgrade or a restore was writing when the program was ended
                TCommandRoute::RunCommand([] { TBackup::RemoveUnfinishedCopies(); });
                return true;
            } catch (const Exception &e) {
                // a database of another program, or a damaged one: let the user pick another
                const QString where = databaseName();
                const QString problem = accessProblem(embeddedFile(Database().ConnectionString()));
                const QString advice = whatToDo();
                Database().SetConnected(false);
                InfoBox(problem.isEmpty() ? QStringLiteral("读取数据库中的基础资料时失败,提示如下:\r\n%1\r\n\r\n%2可能已损坏或不完整.")
                                                    .arg(e.message(), where)
                                                + advice
                                          : problem);
            }
        }
        splash.hide();
        if (!RunConnectionDialog(dialog))
            return false;
        splash.show();
        splash.ShowHint(QStringLiteral("正在连接数据库,请稍候..."));
        QCoreApplication::processEvents();
    }
}

void TStartup::FirstRunPrompts(TmainFrm &main)
{
    TCommandRoute::RunCommand([&main] {
        if (CurrentOperator().HasRight(Rights::Company) && !Company().IsFilled())
            main.CompanyCommand();
    });
    TCommandRoute::RunCommand([&main] {
        if (KeyValue().GetBool(KeyValueKey::DailyTipPrompt))
            main.TipsCommand();
    });
}

void TStartup::armQuitAtSignIn()
{
    // looks for the sign-in window once its modal loop runs, and cancels it
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(window);
            if (dialog && dialog->objectName() == QLatin1String("LoginFrm") && dialog->isVisible()) {
                dialog->reject();
                timer->deleteLater();
                return;
            }
        }
    });
    timer->start(10);
}

int TStartup::ReportCommand(int argc, char *argv[], const QStringList &args)
{
    // fonts need a GUI application, but no window is shown: no display is needed
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppHome::Init(args);
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        const TReportCommand command = TReportCommand::Parse(args);
        InstallHomeFiles(AppHome::Dir());
        openConfiguredDatabase();
        QStringList replaced;
        for (const QString &file : {command.Pdf, command.Rtf})
            if (!file.isEmpty() && TCommandTarget::Check(file))
                replaced << file;
        Session().Load();
        // the lists are those "sa" sees, with blank criteria
        CurrentOperator().Load(QStringLiteral("sa"));
        // the modules give one equipment's card the sets of its file, as in the program
        RegisterWindows();
        const int pages = command.Run();
        for (const QString &file : {command.Pdf, command.Rtf})
            if (!file.isEmpty())
                out << QStringLiteral("已输出 %1 页到 %2\n").arg(pages).arg(QDir::toNativeSeparators(file));
        for (const QString &file : replaced)
            out << TCommandTarget::ReplacedLine(file);
        Database().SetConnected(false);
        return 0;
    } catch (const Exception &e) {
        Database().SetConnected(false);
        err << QStringLiteral("报表输出失败: %1\n").arg(e.message());
        return 1;
    }
}

namespace {
// An existing database of the program is upgraded by --init-db, after its backup; one of
// another program is refused.
void upgradeExisting(const QString &where, QTextStream &out)
{
    const QStringList missing = TSchema::MissingTables(Database());
    if (!missing.isEmpty())
        throw Exception(QStringLiteral("数据库 %1 中已有数据表,但缺少 %2,它不是本程序的数据库.").arg(where, missing.join(QStringLiteral(", "))));
    if (const QString newer = NewerSchemaMessage(Database()); !newer.isEmpty())
        throw EPlainError(newer);
    const QStringList done = TDatabaseUpgrade::Run();
    if (done.isEmpty()) {
        out << QStringLiteral("数据库 %1 已经存在,是最新版本(第 %2 版),未做任何改动.\n").arg(where).arg(TDbDef::NewestVersion());
        return;
    }
    for (const QString &line : done)
        out << line << QLatin1Char('\n');
    out << QStringLiteral("数据库 %1 已升级到第 %2 版.\n").arg(where).arg(TDbDef::NewestVersion());
}
} // namespace

void TStartup::openConfiguredDatabase()
{
    const QString connStr = TDBConfiger().GetConnStr();
    const QString file = embeddedFile(connStr);
    if (!file.isNull() && !QFileInfo::exists(file))
        throw Exception(QStringLiteral("数据库文件 \"%1\" 不存在.").arg(QDir::toNativeSeparators(file)));
    // a lock of another program or a missing permission is told as the window tells it, naming
    // the file, not in the engine's words; the first statement meets either
    const auto told = [&file] {
        if (const QString problem = accessProblem(file); !problem.isEmpty())
            throw EPlainError(problem);
    };
    try {
        Database().Open(connStr);
    } catch (const EDatabaseError &) {
        told();
        throw;
    }
    try {
        TSchema::MissingTables(Database());
    } catch (const EDatabaseError &) {
        // any other failure is the command's own to meet: a restore replaces a damaged file
        told();
    }
}

int TStartup::DepreciationCommand(const TCommandLine &commandLine, QTextStream &out, QTextStream &err)
{
    bool replacing = false;
    try {
        openConfiguredDatabase();
        replacing = !commandLine.DepreciationCsv.isEmpty() && TCommandTarget::Check(commandLine.DepreciationCsv);
    } catch (const Exception &e) {
        Database().SetConnected(false);
        err << e.message() << Qt::endl;
        return 1;
    }
    // posting writes: a database of a newer program is refused with both versions named
    if (const QString newer = NewerSchemaMessage(Database()); commandLine.DepreciationCsv.isEmpty() && !newer.isEmpty()) {
        err << QStringLiteral("计提折旧失败: %1\n").arg(newer);
        Database().SetConnected(false);
        return 1;
    }
    const int code = commandLine.DepreciationCsv.isEmpty()
                         ? TDepreciationCommand::Depreciate(commandLine.User, commandLine.DepreciateMonth, out, err)
                         : TDepreciationCommand::WriteCsv(commandLine.User, commandLine.DepreciationCsv, commandLine.Period, out, err);
    if (code == 0 && replacing)
        out << TCommandTarget::ReplacedLine(commandLine.DepreciationCsv);
    Database().SetConnected(false);
    return code;
}

int TStartup::BackupCommand(const QString &backupFile, const QString &restoreFile, QTextStream &out, QTextStream &err)
{
    const bool restore = backupFile.isEmpty();
    const QString file = QDir::toNativeSeparators(restore ? restoreFile : backupFile);
    try {
        openConfiguredDatabase();
        if (restore) {
            const QString safety = TBackup::RestoreFrom(restoreFile);
            out << (safety.isEmpty() ? QStringLiteral("已从 %1 恢复数据库.\n").arg(file)
                                     : QStringLiteral("已从 %1 恢复数据库,原数据库保存为 %2.\n").arg(file, QDir::toNativeSeparators(safety)));
        } else {
            const bool replacing = TCommandTarget::Check(backupFile);
            TBackup::BackupTo(backupFile);
            out << QStringLiteral("已把数据库备份到 %1.\n").arg(file);
            if (replacing)
                out << TCommandTarget::ReplacedLine(backupFile);
        }
        Database().SetConnected(false);
        return 0;
    } catch (const Exception &e) {
        Database().SetConnected(false);
        // one line, for the log of a scheduled job
        err << (restore ? QStringLiteral("恢复失败: %1\n") : QStringLiteral("备份失败: %1\n")).arg(e.message().simplified());
        return 1;
    }
}

int TStartup::InitDatabase(const QString &connStr, QTextStream &out, QTextStream &err)
{
    try {
        if (connStr.isEmpty()) {
            const QString file = TDBConfiger::DefaultDatabaseFile();
            QDir().mkpath(AppHome::Dir());
            if (TSchema::CreateEmbedded(file)) {
                TDatabase created(QStringLiteral("tavlo-init"));
                created.Open(QStringLiteral("Provider=%1;Data Source=%2;").arg(TSqlDialect::JetProvider, file));
                TDefaultReports::ShipOnce(created);
                out << QStringLiteral("已建立数据库 %1\n").arg(QDir::toNativeSeparators(file));
            } else {
                Database().Open(QStringLiteral("Provider=%1;Data Source=%2;").arg(TSqlDialect::JetProvider, file));
                try {
                    upgradeExisting(QDir::toNativeSeparators(file), out);
                } catch (const EDatabaseError &) {
                    if (const QString problem = accessProblem(file); !problem.isEmpty())
                        throw EPlainError(problem);
                    throw;
                }
                Database().SetConnected(false);
            }
            return 0;
        }
        Database().Open(connStr);
        if (TSchema::ExistingTables(Database()).isEmpty()) {
            TSchema::Create(Database());
            TDefaultReports::ShipOnce(Database());
            out << QStringLiteral("已在数据库 %1 中建立全部数据表.\n").arg(Database().Location());
        } else
            upgradeExisting(Database().Location(), out);
        Database().SetConnected(false);
        return 0;
    } catch (const Exception &e) {
        Database().SetConnected(false);
        err << QStringLiteral("建立数据库失败: %1\n").arg(e.message());
        return 1;
    }
}
