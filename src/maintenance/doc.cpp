/*
 * Keeps the documents of table doc: TDocSet lists them, and TDoc loads one row's title, source and
 * description and stores, changes or deletes it inside a transaction that also writes the audit
 * trail. A file's bytes are never held whole. LoadFromFile only checks the file and keeps its
 * path, InsertDoc streams it into the DocData column through WriteBlob, and SaveBlobToFile streams
 * the column back out through ReadBlob. ShellOpenBlob builds on SaveBlobToFile: it writes a
 * temporary copy named by TempFileName and hands it to the desktop.
 */
#include "doc.h"

#include "data/audittrail.h"

#include "shell.h"

#include "data/errors.h"
#include "data/temppath.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace {
// Both helpers throw instead of returning, so callers need no code after a failed check; the
// message names the file and gives the reason on its own line.
[[noreturn]] void cannotRead(const QString &fileName, const QString &reason)
{
    throw Exception(QStringLiteral("不能读取文件 %1:\r\n%2").arg(fileName, reason));
}
[[noreturn]] void cannotWrite(const QFileDevice &file)
{
    throw Exception(QStringLiteral("不能写入文件 %1:\r\n%2").arg(file.fileName(), file.errorString()));
}
} // namespace

TDocSet::TDocSet(TDatabase &db)
    : TRecordSet(db), IdFld(AddField(TFieldKind::Integer, QStringLiteral("Id"), QStringLiteral("Id"))),
      TitleFld(AddField(TFieldKind::WideString, QStringLiteral("Title"), QStringLiteral("标题"))),
      SourceFld(AddField(TFieldKind::WideString, QStringLiteral("Source"), QStringLiteral("来源"))),
      NoteFld(AddField(TFieldKind::WideString, QStringLiteral("Note"), QStringLiteral("备注")))
{
    Open(QStringLiteral("select * from doc order by Id"));
}

void TDoc::LoadById(int id)
{
    TRecordSet &set = ScratchSet();
    // The fields are set only when Open returns 1; any other result leaves Id, Title, Source and
    // Note as they were, so a new TDoc keeps Id -1 when the row is gone.
    if (set.Open(QStringLiteral("select Title,Source,[Note] from doc where Id=:Id"), {DBParam(QStringLiteral("Id"), id)}) == 1) {
        const TDataSet &row = set.DataSet();
        Id = id;
        Title = row.FieldByName(QStringLiteral("Title"))->AsString();
        Source = row.FieldByName(QStringLiteral("Source"))->AsString();
        Note = row.FieldByName(QStringLiteral("Note"))->AsString();
    }
}

void TDoc::LoadFromFile(const QString &fileName)
{
    // Choosing the file already named by Source again leaves m_file as it is.
    if (fileName == Source)
        return;
    // the bytes are read when the document is stored; what cannot be read is refused now
    QFile file(fileName);
    // A folder is refused with its own message before open is tried.
    if (QFileInfo(fileName).isDir())
        cannotRead(fileName, QStringLiteral("这是一个文件夹."));
    if (!file.open(QIODevice::ReadOnly))
        cannotRead(fileName, file.errorString());
    // Only the path is kept; the QFile closes when it goes out of scope and InsertDoc opens it
    // again.
    m_file = fileName;
    Source = fileName;
}

TBlobCell TDoc::blobCell(int id) { return {QStringLiteral("doc"), QStringLiteral("DocData"), QStringLiteral("Id"), id}; }

void TDoc::InsertDoc(const TBlobProgress &progress)
{
    QFile file(m_file);
    // The file is opened before the transaction starts, so an unreadable file throws with no row
    // written; an empty m_file stores the row with empty DocData.
    if (!m_file.isEmpty() && !file.open(QIODevice::ReadOnly))
        cannotRead(m_file, file.errorString());
    TTransaction transaction;
    // the row goes in without the bytes, which follow in chunks
    Database().Execute(QStringLiteral("insert into doc(Title,Source,DocData,[Note])values(:Title,:Source,:DocData,:Note)"),
                       {DBParam(QStringLiteral("Title"), Title), DBParam(QStringLiteral("Source"), Source),
                        DBParam(QStringLiteral("DocData"), QByteArray()), DBParam(QStringLiteral("Note"), Note)});
    // The new row's Id addresses the cell the chunks go into and the audit entry.
    const int id = int(Database().LastInsertId());
    if (file.isOpen())
        Database().WriteBlob(blobCell(id), file, file.size(), progress);
    TAuditTrail().Added(QStringLiteral("doc"), id);
    // Commit comes after the bytes and the audit entry, so an exception from WriteBlob, such as
    // the abort of a cancelled progress, skips it.
    transaction.Commit();
    // Id is set only after the commit: a failed insert leaves it -1, so the same object inserts
    // again on the next try.
    Id = id;
}

void TDoc::UpdateDoc()
{
    TTransaction transaction;
    TAuditTrail audit;
    // The stored row is read before the update so Updated gets the old values to set against the
    // new ones.
    const TAuditRow stored = audit.Read(QStringLiteral("doc"), Id);
    Database().Execute(QStringLiteral("update doc set Title=:Title,[Note]=:Note where Id=:Id"),
                       {DBParam(QStringLiteral("Title"), Title), DBParam(QStringLiteral("Note"), Note), DBParam(QStringLiteral("Id"), Id)});
    audit.Updated(stored);
    transaction.Commit();
}

void TDoc::DeleteDoc()
{
    TTransaction transaction;
    // The audit entry is written while the row still exists, before the delete.
    TAuditTrail().Deleting(QStringLiteral("doc"), Id);
    Database().Execute(QStringLiteral("delete from doc where Id=:Id"), {DBParam(QStringLiteral("Id"), Id)});
    transaction.Commit();
}

QString TDoc::TempFileName(const QString &source)
{
    // Cutting at the last '/' and then at the last '\' takes the file name whichever separator was
    // used: "C:\docs\plan.pdf" gives "plan.pdf", and "/home/a/" gives an empty name.
    QString name = source.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1).trimmed();
    // An empty name, "." or ".." names no file inside the temporary folder, so "document" is used.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("document");
    return TempPath() + name;
}

void TDoc::ShellOpen(const TBlobProgress &progress) const { ShellOpenBlob(blobCell(Id), Title, Source, progress); }

bool TDoc::SaveToFile(const QString &fileName, const TBlobProgress &progress) const { return SaveBlobToFile(blobCell(Id), fileName, progress); }

void ShellOpenBlob(const TBlobCell &cell, const QString &title, const QString &source, const TBlobProgress &progress)
{
    const QString name = TDoc::TempFileName(source);
    // False here means the row is gone; nothing is opened and no message is shown.
    if (!SaveBlobToFile(cell, name, progress))
        return;
    if (!TShell::OpenUrl(QUrl::fromLocalFile(name)))
        throw EPlainError(QStringLiteral("不能打开文档 \"%1\": 没有找到可以打开文件 %2 的程序.").arg(title, name));
}

bool SaveBlobToFile(const TBlobCell &cell, const QString &fileName, const TBlobProgress &progress)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(file);
    // an unfinished file is discarded when it goes
    if (!Database().ReadBlob(cell, file, progress))
        return false;
    // commit moves the finished file into place; a failure there throws like a failed open.
    if (!file.commit())
        cannotWrite(file);
    return true;
}
