/*
 * Connects a Qt SQL query to a TResultSink. ReadQueryRows gives each result column a field kind
 * from its Qt type and lets the sink choose which result columns it stores and in what order. It
 * then packs each row into the sink's TRowStore as encoded text, with nulls kept apart from empty
 * text.
 */
#include "resultreader.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <charconv>

TFieldKind KindOfMetaType(int typeId)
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
        // Strings and every other type not listed are kept as wide strings.
        return TFieldKind::WideString;
    }
}

QByteArray ShortestDouble(double value)
{
    char buf[32];
    // Without a format, to_chars gives the shortest text that reads back as the same double, for
    // example "0.1" rather than a 17-digit form. 32 bytes hold any double.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QByteArray(buf, r.ptr - buf);
}

void ReadQueryResult(TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink)
{
    ReadQueryRows(*db.OpenQuery(sql, params), sink);
}

void ReadQueryRows(QSqlQuery &query, TResultSink &sink)
{
    const QSqlRecord rec = query.record();
    QStringList names;
    std::vector<TFieldKind> kinds;
    for (int i = 0; i < rec.count(); ++i) {
        names << rec.fieldName(i);
        kinds.push_back(KindOfMetaType(rec.field(i).metaType().id()));
    }
    // source lists result column numbers in the store's column order, so a result column may be
    // skipped or reordered.
    const std::vector<int> &source = sink.BindColumns(names, kinds);
    TRowStore &store = sink.Rows();
    while (query.next()) {
        store.beginRow();
        for (const int column : source)
            AppendValue(store, query.value(column));
        store.endRow();
    }
}

void AppendValue(TRowStore &store, const QVariant &value)
{
    // A null becomes an empty cell with the null flag, so it stays distinct from an empty string.
    if (value.isNull()) {
        store.appendCell(nullptr, 0, true);
        return;
    }
    // Doubles are singled out for the shortest round-trip text; every other value goes through
    // TField::encode.
    const QByteArray bytes = value.typeId() == QMetaType::Double ? ShortestDouble(value.toDouble()) : TField::encode(value);
    store.appendCell(bytes.constData(), size_t(bytes.size()), false);
}
