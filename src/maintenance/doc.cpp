#include "doc.h"

#include "shell.h"

#include "data/errors.h"
#include "data/zwlib.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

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
    if (set.Open(QStringLiteral("select Title,Source,[Note],DocData from doc where Id=:Id"), {DBParam(QStringLiteral("Id"), id)}) == 1) {
        const TDataSet &row = set.DataSet();
        Id = id;
        Title = row.FieldByName(QStringLiteral("Title"))->AsString();
        Source = row.FieldByName(QStringLiteral("Source"))->AsString();
        Note = row.FieldByName(QStringLiteral("Note"))->AsString();
        Data = row.FieldByName(QStringLiteral("DocData"))->AsBytes();
    }
    // the bytes of a large document are not kept twice
    set.DataSet().Close();
}

void TDoc::LoadFromFile(const QString &fileName)
{
    if (fileName == Source)
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("不能读取文件 %1:\r\n%2").arg(fileName, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("不能读取文件 %1:\r\n%2").arg(fileName, file.errorString()));
    Data = std::move(bytes);
    Source = fileName;
}

void TDoc::InsertDoc()
{
    QBuffer stream(&Data);
    Database().Execute(QStringLiteral("insert into doc(Title,Source,DocData,[Note])values(:Title,:Source,:DocData,:Note)"),
                       {DBParam(QStringLiteral("Title"), Title), DBParam(QStringLiteral("Source"), Source),
                        DBParam(QStringLiteral("Note"), Note)},
                       {{QStringLiteral("DocData"), &stream}});
}

void TDoc::UpdateDoc()
{
    Database().Execute(QStringLiteral("update doc set Title=:Title,[Note]=:Note where Id=:Id"),
                       {DBParam(QStringLiteral("Title"), Title), DBParam(QStringLiteral("Note"), Note), DBParam(QStringLiteral("Id"), Id)});
}

void TDoc::DeleteDoc() { Database().Execute(QStringLiteral("delete from doc where Id=:Id"), {DBParam(QStringLiteral("Id"), Id)}); }

QString TDoc::TempFileName(const QString &source)
{
    QString name = source.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("document");
    return TempPath() + name;
}

void TDoc::ShellOpen(QWidget *)
{
    const QString name = TempFileName(Source);
    SaveToFile(name);
    if (!TShell::OpenUrl(QUrl::fromLocalFile(name)))
        throw Exception(QStringLiteral("没有找到可以打开文件 %1 的程序.").arg(name));
}

void TDoc::SaveToFile(const QString &fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(Data) != Data.size() || !file.commit())
        throw Exception(QStringLiteral("不能写入文件 %1:\r\n%2").arg(fileName, file.errorString()));
}
