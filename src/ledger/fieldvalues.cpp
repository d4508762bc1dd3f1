/*
 * Converts values to what a field's kind holds, turning missing or blank non-text input into null.
 */
#include "fieldvalues.h"

#include <QDate>
#include <QDateTime>

namespace FieldValues {

QString Text(const TField *field) { return Text(field->AsString()); }

QVariant Typed(TFieldKind kind, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool textual = kind == TFieldKind::String || kind == TFieldKind::WideString || kind == TFieldKind::Memo;
    // an empty entry in a number or date box is no value
    if (!textual && value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return QVariant();
    // Traced: Float with "2.5" gives 2.5; Integer with "  " gives null above; DateTime with a
    // QDate gives that day at 00:00. Kinds not listed fall through to text.
    switch (kind) {
    case TFieldKind::Integer:
        return value.toInt();
    case TFieldKind::Float:
        return value.toDouble();
    case TFieldKind::Boolean:
        return value.toBool();
    case TFieldKind::DateTime:
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        return value.toDateTime();
    case TFieldKind::Blob:
        return value.toByteArray();
    default:
        return value.toString();
    }
}

// Converts with the field's own kind, so raw editor text can be passed in.
void Set(TField *field, const QVariant &value) { field->SetValue(Typed(field->Kind(), value)); }

} // namespace FieldValues
