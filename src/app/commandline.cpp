/*
 * Parses the arguments once, in the constructor, into the public fields. Unknown options,
 * conflicting modes and stray arguments are refused by setting Error and returning early. Qt's own
 * options are registered as hidden options, so the parser accepts them alongside the program's
 * options. The parser is kept in the object so that HelpText can render the option list later.
 */
#include "commandline.h"

#include "admin/product.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <algorithm>

namespace {

// The options QGuiApplication and QApplication take for themselves; they are known here only
// to be let through.
const char *const QtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
                                      "qwindowgeometry", "geometry", "qwindowicon", "icon", "qwindowtitle", "title",
                                      "session", "display", "name", "style", "stylesheet"};
// These take no value, unlike the options in the list above, each of which consumes the argument
// after it.
const char *const QtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

} // namespace

TCommandLine::TCommandLine(const QStringList &arguments) : m_parser(std::make_unique<QCommandLineParser>())
{
    QCommandLineParser &parser = *m_parser;
    // Qt's options are written with one dash ("-platform offscreen")
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(AppTitle + QLatin1Char(' ') + AppEdition);
    // This is registered as an ordinary option, so the parser only records it in Help. Because
    // single-dash words are parsed as long options, -h matches the name h.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示这段说明."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("显示版本."));
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("程序的主目录(cfg.ini, 内置数据库); 默认为环境变量 TAVLO_HOME, 否则 ~/.local/share/tavlo."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption initDb(QStringLiteral("init-db"),
                                    QStringLiteral("建立内置数据库; 给出连接字符串时在那个空的服务器数据库中建立全部数据表."));
    const QCommandLineOption quit(QStringLiteral("quit-at-signin"), QStringLiteral("登录窗口出现后立即退出(用于测试启动速度)."));
    const QCommandLineOption report(QStringLiteral("report"), QStringLiteral("把报表输出到 PDF 或 RTF 文件, 不打开任何窗口: 报表模板的编号或 .fr3 文件."),
                                    QStringLiteral("ID|FILE"));
    const QCommandLineOption group(QStringLiteral("group"), QStringLiteral("与 --report 一起: 模板文件所用数据的报表组(默认 1)."),
                                   QStringLiteral("N"));
    const QCommandLineOption id(QStringLiteral("id"), QStringLiteral("与 --report 一起: 单台设备报表的设备编号(Id)."), QStringLiteral("N"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("与 --report 一起: 输出的 PDF 文件."), QStringLiteral("OUT"));
    const QCommandLineOption rtf(QStringLiteral("rtf"), QStringLiteral("与 --report 一起: 输出的 RTF 文件(Word 文档)."), QStringLiteral("OUT"));
    const QCommandLineOption backup(QStringLiteral("backup"), QStringLiteral("把数据库备份到文件, 不打开任何窗口, 不需登录."), QStringLiteral("FILE"));
    const QCommandLineOption restore(QStringLiteral("restore"), QStringLiteral("从备份文件恢复数据库, 不打开任何窗口, 不需登录."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption depreciate(QStringLiteral("depreciate"), QStringLiteral("计提这个月(及以前未计提的月份)的折旧, 不打开任何窗口."),
                                        QStringLiteral("YYYY-MM"));
    const QCommandLineOption depreciationCsv(QStringLiteral("depreciation-csv"),
                                             QStringLiteral("把 --period 所给月份的折旧写入 CSV 文件, 不打开任何窗口."), QStringLiteral("FILE"));
    const QCommandLineOption period(QStringLiteral("period"), QStringLiteral("与 --depreciation-csv 一起: 月份."), QStringLiteral("YYYY-MM"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("与 --depreciate 或 --depreciation-csv 一起: 操作员(默认 sa), 密码在环境变量 TAVLO_PASSWORD 中."),
                                  QStringLiteral("LOGIN"));
    parser.addOptions({help, version, home, initDb, quit, report, group, id, pdf, rtf, backup, restore, depreciate, depreciationCsv, period, user});
    // Each Qt option that takes a value is registered hidden. In "-platform offscreen" the parser
    // then consumes offscreen as the value instead of counting it as a positional argument.
    for (const char *name : QtValueOptions) {
        QCommandLineOption option(QLatin1String(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : QtFlagOptions) {
        QCommandLineOption option{QString::fromLatin1(name)};
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(QStringLiteral("CONNECTION"), QStringLiteral("与 --init-db 一起: 服务器数据库的连接字符串."),
                                 QStringLiteral("[CONNECTION]"));
    parser.addPositionalArgument(QStringLiteral("FILE.fr3"), QStringLiteral("登录后在报表设计窗口中打开这个报表模板文件."),
                                 QStringLiteral("[FILE.fr3]"));

    const QString hint = QStringLiteral("\n请用 --help 查看可用的选项.");
    // On a parse failure only Error is set; every other field keeps its default.
    if (!parser.parse(arguments)) {
        // the parser names an unknown option without its dashes; the user reads it as typed
        QStringList unknown;
        for (const QString &name : parser.unknownOptionNames()) {
            static const QRegularExpression dashes(QStringLiteral("^-+"));
            // Searches the arguments after the program's name. For "--hme=/x" the parser reports
            // hme, and the message shows --hme, the text before = as typed. When nothing matches,
            // the bare name is shown.
            const auto typed = std::find_if(arguments.begin() + 1, arguments.end(), [&name](const QString &arg) {
                return arg.startsWith(QLatin1Char('-')) && arg.section(QLatin1Char('='), 0, 0).remove(dashes) == name;
            });
            unknown << (typed == arguments.end() ? name : typed->section(QLatin1Char('='), 0, 0));
        }
        // With no unknown names, the failure is some other parse error, such as an option missing
        // its value, so the parser's own text is used.
        Error = unknown.isEmpty() ? parser.errorText() + hint
                                  : QStringLiteral("不认识的命令行选项: %1").arg(unknown.join(QStringLiteral(", "))) + hint;
        return;
    }
    // Fields set before a later check fails keep their values. Help can therefore be true
    // alongside a non-empty Error.
    Help = parser.isSet(help);
    Version = parser.isSet(version);
    Home = parser.value(home);
    InitDb = parser.isSet(initDb);
    QuitAtSignIn = parser.isSet(quit);
    Report = parser.isSet(report);
    BackupFile = parser.value(backup);
    RestoreFile = parser.value(restore);
    // Counts the copy modes given. A count of 2 means both --backup and --restore were given,
    // which is refused.
    const int copies = int(parser.isSet(backup)) + int(parser.isSet(restore));
    if (copies > 1 || (copies == 1 && (InitDb || Report))) {
        Error = QStringLiteral("--backup 和 --restore 不能与 --init-db, --report 或彼此同时使用.") + hint;
        return;
    }
    // This is reached when the option was given with an empty value, as in --backup=.
    if (copies == 1 && BackupFile.isEmpty() && RestoreFile.isEmpty()) {
        Error = QStringLiteral("--backup 和 --restore 需要一个文件名.") + hint;
        return;
    }
    DepreciateMonth = parser.value(depreciate);
    DepreciationCsv = parser.value(depreciationCsv);
    Period = parser.value(period);
    User = parser.value(user);
    const bool depreciation = parser.isSet(depreciate) || parser.isSet(depreciationCsv);
    if (depreciation && (copies > 0 || InitDb || Report || (parser.isSet(depreciate) && parser.isSet(depreciationCsv)))) {
        Error = QStringLiteral("--depreciate 和 --depreciation-csv 不能与 --init-db, --report, --backup, --restore 或彼此同时使用.") + hint;
        return;
    }
    // --depreciate needs only its month; --depreciation-csv needs both its file and --period.
    if (depreciation && (parser.isSet(depreciate) ? DepreciateMonth.isEmpty() : DepreciationCsv.isEmpty() || Period.isEmpty())) {
        Error = QStringLiteral("--depreciate 需要一个月份, --depreciation-csv 需要一个文件名和 --period 给出的月份.") + hint;
        return;
    }
    if (!depreciation && (parser.isSet(period) || parser.isSet(user))) {
        Error = QStringLiteral("--period 和 --user 只与 --depreciate 或 --depreciation-csv 一起使用.") + hint;
        return;
    }
    const QStringList positional = parser.positionalArguments();
    // the file manager opens a template with the program: the one file, and nothing to run without a window
    if (positional.size() == 1 && positional.first().endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive) && !InitDb && !Report
        && copies == 0 && !depreciation) {
        DesignFile = positional.first();
        return;
    }
    // With --init-db one positional argument, the connection string, is allowed; otherwise none
    // is. For "--init-db a b" the message names b.
    if (positional.size() > (InitDb ? 1 : 0)) {
        Error = QStringLiteral("多余的命令行参数: %1").arg(positional.mid(InitDb ? 1 : 0).join(QLatin1Char(' '))) + hint;
        return;
    }
    if (InitDb && !positional.isEmpty())
        InitConnStr = positional.first();
}

// The destructor is defined here, where QCommandLineParser is a complete type, because unique_ptr
// needs the full type to delete it.
TCommandLine::~TCommandLine() = default;

QString TCommandLine::HelpText() const { return m_parser->helpText(); }

// This is static and needs no parsed command line, so it works even when parsing failed.
QString TCommandLine::VersionText() { return QStringLiteral("%1 %2 %3").arg(AppTitle, AppEdition, AppBuildBase); }
