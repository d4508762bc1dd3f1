/*
 * Loads the workstation's connection settings from section "db" of the ini file, writes them back,
 * and turns them into a connection string for the chosen provider. The constructor reads every key
 * once, taking the given default when a key is missing. The public fields are then edited in
 * memory, and Save() writes them all once Unstorable() has found that every value kept scrambled
 * fits code page 936. Save() ends by storing the built string under "ConnStr", which GetConnStr()
 * reads back later; the default Jet database and DIP are the exceptions, and their strings are
 * made anew on each call. Building a SQL Server string, here or from a DIP reply, also rewrites
 * that server's FreeTDS alias.
 */
#include "dbconfiger.h"

#include "data/apphome.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "data/codepage.h"
#include "data/scramble.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

namespace {
const QString Db = QStringLiteral("db");

// The text of the reply body: in the charset the service names, else in code page 936 as
// the Windows client read it.
QString replyText(QNetworkReply *reply)
{
    const QByteArray body = reply->readAll();
    // Takes the value after "charset=", quoted or not, up to a quote, semicolon or space:
    // "text/plain; charset=\"utf-8\"" gives utf-8. A name the decoder does not know falls through
    // to FromAnsi below.
    static const QRegularExpression charsetRx(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = charsetRx.match(reply->header(QNetworkRequest::ContentTypeHeader).toString());
    if (m.hasMatch()) {
        QStringDecoder decoder(m.captured(1).toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return FromAnsi(body);
}

// Lines separated by CR, LF or CR LF; a line break at the very end does not start
// another line, and an empty text has no lines.
QStringList textLines(const QString &text)
{
    static const QRegularExpression breakRx(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breakRx);
    // split always returns at least one element, so last() is never taken from an empty list.
    // "a\r\nb\n" splits into "a", "b", "" and loses only that one empty end. An empty text splits
    // into a single empty string and so ends with no lines.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A trimmed line that starts with "[" and holds a "]" is a header, and its name is the trimmed
// text between them: "  [ Srv ] ; x" gives "Srv". A line without "]" is not a header.
bool isSectionHeader(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (!t.startsWith(QLatin1Char('[')) || close < 0)
        return false;
    *name = t.mid(1, close - 1).trimmed();
    return true;
}
} // namespace

TDBConfiger::TDBConfiger(const QString &iniPath)
    : m_ini(TIniFile::Shared(iniPath.isEmpty() ? AppHome::File(QStringLiteral("cfg.ini")) : iniPath))
{
    ProviderIdx = m_ini.ReadInteger(Db, QStringLiteral("providerIdx"), SqlServer);
    DefaultCon = m_ini.ReadBool(Db, QStringLiteral("defaultCon"), true);
    MssqlServer = m_ini.ReadString(Db, QStringLiteral("mssqlServer"), QString());
    MssqlPort = m_ini.ReadInteger(Db, QStringLiteral("mssqlPort"), 1433);
    MssqlDb = m_ini.ReadString(Db, QStringLiteral("mssqlDb"), QString());
    MssqlUser = m_ini.ReadString(Db, QStringLiteral("mssqlUser"), QString());
    MssqlPw = readScrambled(QStringLiteral("mssqlPw"));
    JetFile = readScrambled(QStringLiteral("jetfile"));
    JetUser = m_ini.ReadString(Db, QStringLiteral("jetUser"), QString());
    JetPw = readScrambled(QStringLiteral("jetPw"));
    DipUrl = m_ini.ReadString(Db, QStringLiteral("dipUrl"), QString());
    DipUser = m_ini.ReadString(Db, QStringLiteral("dipUser"), QString());
    PgServer = m_ini.ReadString(Db, QStringLiteral("pgServer"), QString());
    PgPort = m_ini.ReadInteger(Db, QStringLiteral("pgPort"), 5432);
    PgDb = m_ini.ReadString(Db, QStringLiteral("pgDb"), QString());
    PgUser = m_ini.ReadString(Db, QStringLiteral("pgUser"), QString());
    PgPw = readScrambled(QStringLiteral("pgPw"));
    JetDefaultPw = m_ini.ReadString(Db, QStringLiteral("jetDefaultPw"), QStringLiteral("mirefold"));
}

// Scramble is applied both on reading and on writing, to the code page 936 bytes, so readScrambled
// and writeScrambled mirror each other.
QString TDBConfiger::readScrambled(const QString &key) const
{
    return FromAnsi(Scramble(m_ini.ReadBytes(Db, key, QByteArray())));
}

void TDBConfiger::writeScrambled(const QString &key, const QString &value)
{
    m_ini.WriteBytes(Db, key, Scramble(ToAnsi(value)));
}

std::pair<QString, QString> TDBConfiger::Unstorable() const
{
    // The four scrambled keys come first. The chosen provider's server, database and user follow,
    // because buildConnStr() puts them into the scrambled "ConnStr". Jet's file and password are
    // already among the first four, and DIP builds no stored string.
    QList<std::pair<QString, QString>> scrambled{
        {QStringLiteral("mssqlPw"), MssqlPw}, {QStringLiteral("jetfile"), JetFile},
        {QStringLiteral("jetPw"), JetPw}, {QStringLiteral("pgPw"), PgPw}};
    if (ProviderIdx == SqlServer)
        scrambled += {{QStringLiteral("mssqlServer"), MssqlServer}, {QStringLiteral("mssqlDb"), MssqlDb},
                      {QStringLiteral("mssqlUser"), MssqlUser}};
    else if (ProviderIdx == PostgreSql)
        scrambled += {{QStringLiteral("pgServer"), PgServer}, {QStringLiteral("pgDb"), PgDb},
                      {QStringLiteral("pgUser"), PgUser}};
    for (const auto &[key, value] : std::as_const(scrambled)) {
        const QString ch = FirstNonAnsiChar(value);
        if (!ch.isEmpty())
            return {key, ch};
    }
    return {};
}

void TDBConfiger::Save()
{
    // the old program reads these in code page 936: a character it lacks would be changed
    const auto [key, ch] = Unstorable();
    // Nothing has been written at this point, so a refused value leaves every setting in the file
    // as it was.
    if (!key.isEmpty())
        throw Exception(QStringLiteral("设置 %1 中的字符 \"%2\" 不能保存到 cfg.ini:它以 GBK 编码保存,而 GBK 编码中没有这个字符.\r\n请改用别的字符.")
                            .arg(key, ch));
    m_ini.WriteString(Db, QStringLiteral("mssqlServer"), MssqlServer);
    m_ini.WriteInteger(Db, QStringLiteral("mssqlPort"), MssqlPort);
    m_ini.WriteString(Db, QStringLiteral("mssqlDb"), MssqlDb);
    m_ini.WriteString(Db, QStringLiteral("mssqlUser"), MssqlUser);
    writeScrambled(QStringLiteral("mssqlPw"), MssqlPw);
    writeScrambled(QStringLiteral("jetfile"), JetFile);
    m_ini.WriteString(Db, QStringLiteral("jetUser"), JetUser);
    writeScrambled(QStringLiteral("jetPw"), JetPw);
    m_ini.WriteString(Db, QStringLiteral("dipUrl"), DipUrl);
    m_ini.WriteString(Db, QStringLiteral("dipUser"), DipUser);
    m_ini.WriteString(Db, QStringLiteral("pgServer"), PgServer);
    m_ini.WriteInteger(Db, QStringLiteral("pgPort"), PgPort);
    m_ini.WriteString(Db, QStringLiteral("pgDb"), PgDb);
    m_ini.WriteString(Db, QStringLiteral("pgUser"), PgUser);
    writeScrambled(QStringLiteral("pgPw"), PgPw);
    m_ini.WriteInteger(Db, QStringLiteral("providerIdx"), ProviderIdx);
    m_ini.WriteBool(Db, QStringLiteral("defaultCon"), DefaultCon);
    // Written last, after every field: for SQL Server, building the string also adds or removes
    // the FreeTDS alias, so a save can rewrite that file too.
    writeScrambled(QStringLiteral("ConnStr"), buildConnStr());
}

QString TDBConfiger::buildConnStr()
{
    switch (ProviderIdx) {
    case SqlServer:
        // With smart connect the server's alias is removed; otherwise the alias sends the server
        // name to MssqlPort. Dip and any index outside the cases below build an empty string.
        SetServerAlias(MssqlServer, QString::number(MssqlPort), SmartConnect);
        return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=%1;Password=%2;"
                              "Initial Catalog=%3;Data Source=%4;Use Procedure for Prepare=1;Auto Translate=True;"
                              "Packet Size=4096;Workstation ID=ZAV3;Use Encryption for Data=False;"
                              "Tag with column collation when possible=False")
            .arg(MssqlUser, MssqlPw, MssqlDb, MssqlServer);
    case Jet:
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Mode = ReadWrite;Jet OLEDB:Database Password=%1;"
                              "Data Source=%2;Persist Security Info=True")
            .arg(JetPw, JetFile);
    case PostgreSql:
        return QStringLiteral("Provider=PostgreSQL;Data Source=%1;Port=%2;Initial Catalog=%3;User ID=%4;Password=%5")
            .arg(PgServer, QString::number(PgPort), PgDb, PgUser, PgPw);
    default:
        return QString();
    }
}

QString TDBConfiger::GetConnStr()
{
    // The default database ignores JetFile, JetPw and the stored string. It is rebuilt on each
    // call from the home-folder file and JetDefaultPw.
    if (ProviderIdx == Jet && DefaultCon)
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Jet OLEDB:Database Password=%2;"
                              "Persist Security Info=True")
            .arg(DefaultDatabaseFile(), JetDefaultPw);
    if (ProviderIdx == Dip)
        return FetchDipConnStr();
    // SQL Server and an own Jet file use what Save() last stored, or an empty string when
    // "ConnStr" is missing.
    const QString stored = readScrambled(QStringLiteral("ConnStr"));
    // an administrator who writes cfg.ini by hand gives PostgreSQL's own keys only
    if (stored.isEmpty() && ProviderIdx == PostgreSql)
        return buildConnStr();
    return stored;
}

QString TDBConfiger::DefaultDatabaseFile() { return AppHome::File(AppHome::ExeBaseName() + QStringLiteral(".mdb")); }

QString TDBConfiger::FetchDipConnStr()
{
    // The user name is percent-encoded so that it stays one query value: "a b&c" is sent as
    // "a%20b%26c".
    const QUrl url(DipUrl + QStringLiteral("?user=") + QString::fromLatin1(QUrl::toPercentEncoding(DipUser)));
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    // The request blocks the program as the start-up expects; only the reply or the
    // time-out ends the wait.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(DipTimeoutMs);
    // The loop is entered only while the reply is pending, since a reply that has already finished
    // sends no further signal that could end the wait.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // After a time-out the reply is still unfinished. It is aborted here, before the local manager
    // goes away at return.
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError) {
        reply->abort();
        InfoBox(QStringLiteral("无法获得DIP连接信息,请检查网络是否畅通."));
        return QString();
    }
    const QStringList lines = textLines(replyText(reply));
    // The reply gives server, port, user, password and database, one per line. Any other count
    // returns an empty string without a message.
    if (lines.size() != 5)
        return QString();
    // Here the alias is always written, whatever SmartConnect holds, and it maps the server to the
    // port the service sent.
    SetServerAlias(lines.at(0), lines.at(1), false);
    return QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;User ID=%2;Password=%3;Initial Catalog=%4;"
                          "Persist Security Info=True")
        .arg(lines.at(0), lines.at(2), lines.at(3), lines.at(4));
}

QString TDBConfiger::FreeTdsConfPath()
{
    const QString env = qEnvironmentVariable("FREETDSCONF");
    return env.isEmpty() ? QDir::home().filePath(QStringLiteral(".freetds.conf")) : env;
}

void TDBConfiger::SetServerAlias(const QString &server, const QString &port, bool remove)
{
    if (server.isEmpty())
        return;
    const QString path = FreeTdsConfPath();
    QStringList lines;
    {
        QFile file(path);
        // A missing or unreadable file starts from no lines, so the alias becomes the whole file.
        if (file.open(QIODevice::ReadOnly))
            lines = textLines(QString::fromUtf8(file.readAll()));
    }

    // Drops the server's section (header, settings and comments; blank lines stay to keep
    // the sections apart) and remembers where it stood.
    QStringList kept;
    qsizetype at = -1;
    bool inAlias = false;
    // Each header decides for the lines after it, so text before the first header is always kept.
    // Every section whose name matches the server, compared without case, is dropped, and only the
    // first one's place is kept. With "[a]", "host = a", "", "[SRV]", "port = 1" and server "srv",
    // kept becomes "[a]", "host = a", "" and at becomes 3.
    for (const QString &line : std::as_const(lines)) {
        QString name;
        if (isSectionHeader(line, &name)) {
            inAlias = name.compare(server, Qt::CaseInsensitive) == 0;
            if (inAlias && at < 0)
                at = kept.size();
        }
        if (!inAlias || line.trimmed().isEmpty())
            kept.append(line);
    }
    if (!remove) {
        QStringList alias{QLatin1Char('[') + server + QLatin1Char(']'), QStringLiteral("\thost = ") + server};
        if (!port.isEmpty())
            alias.append(QStringLiteral("\tport = ") + port);
        // With no old section the alias goes at the end, after one blank line unless the file is
        // empty or already ends with a blank line.
        if (at < 0) {
            if (!kept.isEmpty() && !kept.last().trimmed().isEmpty())
                kept.append(QString());
            at = kept.size();
        }
        // In the example above, "[srv]", the host line and the port line are placed from index 3
        // on, after the kept blank line.
        for (qsizetype i = 0; i < alias.size(); ++i)
            kept.insert(at + i, alias.at(i));
    }
    // An unchanged result, such as removing an alias that was never there, leaves the file
    // untouched.
    if (kept == lines)
        return;

    // QSaveFile writes beside the target and commit() replaces it whole, so a failed open or
    // commit leaves the old file as it was. Each line ends with "\n", and textLines drops that
    // final break on the next read.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (const QString &line : std::as_const(kept))
        file.write(line.toUtf8() + '\n');
    file.commit();
}
