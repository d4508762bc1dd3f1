#pragma once
#include "data/field.h"

// Small conversions shared by the ledger's table wrappers.
namespace FieldValues {

// A text for a parameter: never null, so an empty text is stored as an empty text.
QString Text(const TField *field);
inline QString Text(const QString &s) { return s.isNull() ? QString(QLatin1String("")) : s; }
// The field's value, null when empty.
inline QVariant Value(const TField *field) { return field->IsNull() ? QVariant() : field->Value(); }
// A value converted to what a field of this kind holds; null stays null.
QVariant Typed(TFieldKind kind, const QVariant &value);
// Writes a value into the current row of the field's data set, converted to its kind.
void Set(TField *field, const QVariant &value);

} // namespace FieldValues
