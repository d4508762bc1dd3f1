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
const char *const QtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

} // namespace

TCommandLine::TCommandLine(const QStringList &arguments) : m_parser(std::make_unique<QCommandLineParser>())
{
    QCommandLineParser &parser = *m_parser;
    // Qt's options are written with one dash ("-platform offscreen")
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(AppTitle + QLatin1Char(' ') + AppEdition);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示这段说明."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("显示版本."));
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("程序的主目录(cfg.ini, 内置数据库); 默认为环境变量 TAVLO_HOME 或程序所在目录."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption initDb(QStringLiteral("init-db"),
                                    QStringLiteral("建立内置数据库; 给出连接字符串时在那个空的服务器数据库中建立全部数据表."));
    const QCommandLineOption quit(QStringLiteral("quit-at-signin"), QStringLiteral("登录窗口出现后立即退出(用于测试启动速度)."));
    parser.addOptions({help, version, home, initDb, quit});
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

    const QString hint = QStringLiteral("\n请用 --help 查看可用的选项.");
    if (!parser.parse(arguments)) {
        // the parser names an unknown option without its dashes; the user reads it as typed
        QStringList unknown;
        for (const QString &name : parser.unknownOptionNames()) {
            static const QRegularExpression dashes(QStringLiteral("^-+"));
            const auto typed = std::find_if(arguments.begin() + 1, arguments.end(), [&name](const QString &arg) {
                return arg.startsWith(QLatin1Char('-')) && arg.section(QLatin1Char('='), 0, 0).remove(dashes) == name;
            });
            unknown << (typed == arguments.end() ? name : typed->section(QLatin1Char('='), 0, 0));
        }
        Error = unknown.isEmpty() ? parser.errorText() + hint
                                  : QStringLiteral("不认识的命令行选项: %1").arg(unknown.join(QStringLiteral(", "))) + hint;
        return;
    }
    Help = parser.isSet(help);
    Version = parser.isSet(version);
    Home = parser.value(home);
    InitDb = parser.isSet(initDb);
    QuitAtSignIn = parser.isSet(quit);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > (InitDb ? 1 : 0)) {
        Error = QStringLiteral("多余的命令行参数: %1").arg(positional.mid(InitDb ? 1 : 0).join(QLatin1Char(' '))) + hint;
        return;
    }
    if (InitDb && !positional.isEmpty())
        InitConnStr = positional.first();
}

TCommandLine::~TCommandLine() = default;

QString TCommandLine::HelpText() const { return m_parser->helpText(); }

QString TCommandLine::VersionText() { return QStringLiteral("%1 %2 %3").arg(AppTitle, AppEdition, AppBuildBase); }
