#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

class TDataSet;

enum class TFieldKind { Integer, Float, String, WideString, Memo, Boolean, DateTime, Blob };

// One column of a data set: name, display label, kind, size and visibility, and the value of
// the data set's current row. A lookup field computes its value from a key field of the same
// row.
class TField {
public:
    using LookupFn = std::function<QVariant(const QVariant &key)>;

    TField(TDataSet *dataSet, TFieldKind kind, const QString &name, int column);

    TDataSet *DataSet() const { return m_dataSet; }
    TFieldKind Kind() const { return m_kind; }
    const QString &FieldName() const { return m_name; }
    QString DisplayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    bool Visible() const { return m_visible; }
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    // Characters a grid column is made wide enough for.
    int DisplayWidth() const;
    int Index() const { return m_index; }
    bool IsLookup() const { return bool(m_lookup); }
    const QString &KeyFieldName() const { return m_keyField; }
    void SetLookup(const QString &keyField, LookupFn fn);
    // Column of the row store holding this field (-1 for lookups).
    int Column() const { return m_column; }

    // Current row's value; a null is an invalid QVariant.
    QVariant Value() const;
    bool IsNull() const { return !Value().isValid() || Value().isNull(); }
    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;
    // Text as a grid shows it.
    QString DisplayText() const;

    // Changes the current row's value in the cache; the data set enters edit state if needed.
    void SetValue(const QVariant &value);
    void Clear() { SetValue(QVariant()); }

    // Conversions shared with the data set and the grid model.
    QVariant convert(QByteArrayView raw) const;
    QString formatted(const QVariant &value) const;
    static QByteArray encode(const QVariant &value);

private:
    friend class TDataSet;
    TDataSet *m_dataSet;
    TFieldKind m_kind;
    QString m_name;
    QString m_label;
    bool m_visible = true;
    int m_size;
    int m_index = 0;
    int m_column;
    QString m_keyField;
    LookupFn m_lookup;
};
