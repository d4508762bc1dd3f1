#include "resultreader.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <charconv>

namespace {

TFieldKind kindOfMetaType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        return TFieldKind::Integer;
    case QMetaType::Double: case QMetaType::Float:
        return TFieldKind::Float;
    case QMetaType::Bool:
        return TFieldKind::Boolean;
    case QMetaType::QDate: case QMetaType::QDateTime:
        return TFieldKind::DateTime;
    case QMetaType::QByteArray:
        return TFieldKind::Blob;
    default:
        return TFieldKind::WideString;
    }
}

} // namespace

QByteArray ShortestDouble(double value)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QByteArray(buf, r.ptr - buf);
}

void ReadQueryResult(TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink)
{
    auto query = db.OpenQuery(sql, params);
    const QSqlRecord rec = query->record();
    QStringList names;
    std::vector<TFieldKind> kinds;
    for (int i = 0; i < rec.count(); ++i) {
        names << rec.fieldName(i);
        kinds.push_back(kindOfMetaType(rec.field(i).metaType().id()));
    }
    const std::vector<int> &source = sink.BindColumns(names, kinds);
    TRowStore &store = sink.Rows();
    while (query->next()) {
        store.beginRow();
        for (const int column : source) {
            const QVariant v = query->value(column);
            if (v.isNull()) {
                store.appendCell(nullptr, 0, true);
            } else {
                const QByteArray bytes = v.typeId() == QMetaType::Double ? ShortestDouble(v.toDouble()) : TField::encode(v);
                store.appendCell(bytes.constData(), size_t(bytes.size()), false);
            }
        }
        store.endRow();
    }
}
