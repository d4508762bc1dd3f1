/*
 * Wraps a TDataSet owned for the object's whole life. TCustomWhere opens that set and keeps one
 * appended row in it, which Clear cancels and then appends anew.
 */
#include "clientdataset.h"

TZwClientDataSet::TZwClientDataSet() : m_dataSet(std::make_unique<TDataSet>()) {}
TZwClientDataSet::~TZwClientDataSet() = default;

TField *TZwClientDataSet::AddField(TFieldKind kind, const QString &name, const QString &label, bool visible)
{
    return m_dataSet->AddField(kind, name, label, visible);
}

TField *TZwClientDataSet::AddField(TFieldKind kind, const QString &name, const QString &label, bool visible, int size)
{
    TField *field = m_dataSet->AddField(kind, name, label, visible);
    // A size of 20 or less leaves the field as TDataSet::AddField made it; 30 gives 30, and 300
    // gives 140.
    if (size > 20)
        field->SetSize(size >= 140 ? 140 : size);
    return field;
}

void TCustomWhere::Start()
{
    CreateDataSet();
    DataSet().Append();
}

void TCustomWhere::Clear()
{
    DataSet().Cancel();
    DataSet().Append();
}
