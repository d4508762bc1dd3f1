#pragma once
#include "ledger/account.h"

#include <QScrollArea>
#include <functional>
#include <vector>

// The field panel of one sub-ledger: one input control per field of the definition, laid out
// top to bottom, moving one row of data between the controls and an RAccountData.
//
// Controls by field type: 0 number edit, 1 text edit, 2 date picker with a check box (clear =
// no date), 3 memo, 4 check box. A field of any other type gets no control and reads as null.
class TScrollBoxX : public QScrollArea {
    Q_OBJECT
public:
    using TChangeEvent = std::function<void()>;

    TScrollBoxX(QWidget *owner, const RAccountX &definition);

    const RAccountX &Definition() const { return m_definition; }
    // The sub-ledger the panel belongs to.
    int AccountId() const { return m_definition.Id; }
    int RowId() const { return m_rowId; }
    // The control of field Index of the definition; null for a field without one.
    QWidget *Control(int index) const { return m_controls[size_t(index)]; }

    // Called on every change of any control.
    void SetChangeHandler(TChangeEvent handler) { m_onChange = std::move(handler); }
    // Shows the row Id and the values, entry i of Values in field i (a missing entry is null).
    void WriteValues(const RAccountData &data);
    // The definition with the panel's row Id and one value "f<field Id>" per field. A number
    // that does not convert ends with the edit's conversion message.
    RAccountData ReadValues() const;

private:
    void changed();

    RAccountX m_definition;
    int m_rowId = 0;
    std::vector<QWidget *> m_controls; // parallel to the definition's fields
    TChangeEvent m_onChange;
};
