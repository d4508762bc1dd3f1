/*
 * Reads and writes rows of table link and opens one link. TLinkSet loads every link for the lists.
 * TLink holds one row: LoadById fills it, and InsertLink, UpdateLink and DeleteLink write it back,
 * each inside a transaction together with its audit-trail entry. Run tries a web link first, then
 * an existing file (program or document), then a stored address, and reports every failure through
 * one EPlainError. isProgram and shellWords serve only Run.
 */
#include "link.h"

#include "data/audittrail.h"

#include "shell.h"

#include "data/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {
// A file the system runs by itself: an ELF program or a script that names its interpreter.
// Anything else opens with the desktop's viewer, also where a mounted share marks every file
// executable.
bool isProgram(const QFileInfo &file)
{
    // These checks come first, so a directory or a file without execute permission is never opened
    // for reading.
    if (!file.isFile() || !file.isExecutable())
        return false;
    QFile f(file.absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Four bytes cover both signatures. A shorter file gives a shorter head, and a two-byte file
    // holding "#!" still counts as a script.
    const QByteArray head = f.read(4);
    return head.startsWith("\x7f" "ELF") || head.startsWith("#!");
}

// Splits parameters as a POSIX shell splits words: blanks separate, single quotes keep
// everything, double quotes keep all but a backslash before " \ $ `, a backslash outside
// quotes keeps the next character. Nothing is expanded or run.
QStringList shellWords(const QString &text)
{
    QStringList words;
    QString word;
    // This flag is kept apart from the word's text so that empty quotes still make a word: "a ''
    // b" gives three words, "a", "" and "b".
    bool inWord = false;
    // A null QChar means the scan is outside any quotes.
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quote == QLatin1Char('\'')) {
            if (c == quote)
                quote = QChar();
            else
                word += c;
        } else if (quote == QLatin1Char('"')) {
            if (c == quote)
                quote = QChar();
            else if (c == QLatin1Char('\\') && i + 1 < text.size() && QStringLiteral("\"\\$`").contains(text[i + 1]))
                word += text[++i];
            else
                word += c;
        } else if (c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                quote = c;
            else if (c == QLatin1Char('\\') && i + 1 < text.size())
                word += text[++i];
            else
                word += c;
        }
    }
    if (inWord)
        words << word;
    return words;
}
} // namespace

const QString TLink::WebBrowser = QStringLiteral("IEXPLORE.EXE");

TLinkSet::TLinkSet(TDatabase &db)
    : TRecordSet(db), IdFld(AddField(TFieldKind::Integer, QStringLiteral("Id"), QStringLiteral("Id"), false)),
      TitleFld(AddField(TFieldKind::WideString, QStringLiteral("Title"), QStringLiteral("标题"))),
      lpFileFld(AddField(TFieldKind::WideString, QStringLiteral("lpFile"), QStringLiteral("文件"))),
      lpParametersFld(AddField(TFieldKind::WideString, QStringLiteral("lpParameters"), QStringLiteral("参数"))),
      NoteFld(AddField(TFieldKind::WideString, QStringLiteral("Note"), QStringLiteral("说明")))
{
    Open(QStringLiteral("select Id,GroupId,Title,lpFile,lpParameters,Note from link order by Id"));
}

bool TLink::LoadById(int id)
{
    TRecordSet &set = ScratchSet();
    // The link counts as found only when the query returns exactly one row.
    const bool found = set.Open(QStringLiteral("select * from link where Id=:Id"), {DBParam(QStringLiteral("Id"), id)}) == 1;
    if (found) {
        const TDataSet &row = set.DataSet();
        Id = row.FieldByName(QStringLiteral("Id"))->AsInteger();
        GroupId = row.FieldByName(QStringLiteral("GroupId"))->AsInteger();
        Title = row.FieldByName(QStringLiteral("Title"))->AsString();
        lpFile = row.FieldByName(QStringLiteral("lpFile"))->AsString();
        lpParameters = row.FieldByName(QStringLiteral("lpParameters"))->AsString();
        Note = row.FieldByName(QStringLiteral("Note"))->AsString();
    }
    // The scratch set is closed on both paths. When the link is not found, the members keep their
    // earlier values.
    set.DataSet().Close();
    return found;
}

void TLink::InsertLink()
{
    // Commit is reached only when the statement and the audit entry before it both returned
    // without throwing.
    TTransaction transaction;
    Database().Execute(QStringLiteral("insert into link(GroupId,Title,lpFile,lpParameters,[Note])values(:GroupId,:Title,:lpFile,:lpParameters,:Note)"),
                       {DBParam(QStringLiteral("GroupId"), GroupId), DBParam(QStringLiteral("Title"), Title),
                        DBParam(QStringLiteral("lpFile"), lpFile), DBParam(QStringLiteral("lpParameters"), lpParameters),
                        DBParam(QStringLiteral("Note"), Note)});
    // The new row's Id is read right after the insert, in the same transaction. The member Id
    // itself stays unchanged.
    TAuditTrail().Added(QStringLiteral("link"), Database().LastInsertId());
    transaction.Commit();
}

void TLink::UpdateLink()
{
    TTransaction transaction;
    TAuditTrail audit;
    // The stored row is read before the update so that the audit trail can set the old values
    // against the new ones.
    const TAuditRow stored = audit.Read(QStringLiteral("link"), Id);
    Database().Execute(QStringLiteral("update link set GroupId=:GroupId,Title=:Title,lpFile=:lpFile,lpParameters=:lpParameters,[Note]=:Note where Id=:Id"),
                       {DBParam(QStringLiteral("GroupId"), GroupId), DBParam(QStringLiteral("Title"), Title),
                        DBParam(QStringLiteral("lpFile"), lpFile), DBParam(QStringLiteral("lpParameters"), lpParameters),
                        DBParam(QStringLiteral("Note"), Note), DBParam(QStringLiteral("Id"), Id)});
    audit.Updated(stored);
    transaction.Commit();
}

void TLink::DeleteLink()
{
    TTransaction transaction;
    // The audit entry is written before the delete, while the row can still be read.
    TAuditTrail().Deleting(QStringLiteral("link"), Id);
    Database().Execute(QStringLiteral("delete from link where Id=:Id"), {DBParam(QStringLiteral("Id"), Id)});
    transaction.Commit();
}

void TLink::Run(QWidget *) const
{
    // what the user can put right himself, named with the link, not offered as a fault report
    const auto fail = [this](const QString &what) { throw EPlainError(QStringLiteral("不能打开链接 \"%1\": %2").arg(Title, what)); };
    if (IsWebLink()) {
        // fromUserInput gives an address without a scheme the http scheme.
        const QUrl url = QUrl::fromUserInput(lpParameters.trimmed());
        if (!url.isValid() || (url.host().isEmpty() && url.scheme().startsWith(QLatin1String("http"))))
            fail(QStringLiteral("网址 \"%1\" 不正确.").arg(lpParameters));
        if (!TShell::OpenUrl(url))
            fail(QStringLiteral("没有找到可以打开网址 %1 的浏览器.").arg(url.toString()));
        return;
    }
    const QFileInfo file(lpFile);
    if (!file.exists()) {
        // an address or mail link stored as the file opens as such
        const QUrl url(lpFile, QUrl::StrictMode);
        // A scheme of more than one letter keeps a drive path such as "C:/x", whose scheme would
        // be "c", from being treated as an address.
        if (url.isValid() && url.scheme().size() > 1 && TShell::OpenUrl(url))
            return;
        fail(QStringLiteral("文件 %1 不存在.").arg(lpFile));
    }
    // The program is started directly with the split words as its arguments, so no shell
    // interprets them.
    if (isProgram(file)) {
        if (!TShell::StartProgram(file.absoluteFilePath(), shellWords(lpParameters)))
            fail(QStringLiteral("不能启动程序 %1.").arg(lpFile));
        return;
    }
    if (!TShell::OpenUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
        fail(QStringLiteral("没有找到可以打开文件 %1 的程序.").arg(lpFile));
}
