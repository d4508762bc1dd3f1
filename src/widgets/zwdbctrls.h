#pragma once
#include "zwedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <functional>

class QCalendarWidget;
class TDataSet;
class TField;

// Binds a control to one field of a data set: the control shows the field's value of the
// current row whenever the row or the value changes, and writes what the user enters back into
// the field (the criteria records of the finders are edited this way).
class TFieldDataLink : public QObject {
    Q_OBJECT
public:
    // Refresh is called with the field's current value and its display text whenever they may
    // have changed; both are empty without a field or a current row.
    using RefreshFn = std::function<void(const QVariant &value, const QString &text)>;
    explicit TFieldDataLink(RefreshFn refresh, QObject *parent = nullptr);

    TField *Field() const { return m_field; }
    void SetField(TField *field);
    // Stores the user's value in the field of the current row (null for an empty entry). Nothing
    // is written while the data set is closed.
    void Write(const QVariant &value);
    void Refresh();

private:
    TField *m_field = nullptr;
    QPointer<TDataSet> m_dataSet;
    QMetaObject::Connection m_connections[3];
    RefreshFn m_refresh;
    bool m_writing = false;
};

// Data-aware controls of the search forms: coloured while they have the focus unless read-only.
class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr);
    TField *Field() const { return m_link.Field(); }
    void SetField(TField *field) { m_link.SetField(field); }

private:
    TFieldDataLink m_link;
};

class TDBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget *parent = nullptr);
    TField *Field() const { return m_link.Field(); }
    void SetField(TField *field) { m_link.SetField(field); }

private:
    TFieldDataLink m_link;
};

// A nullable date bound to a date field: typed as yyyy-mm-dd or picked from the calendar of its
// button; an empty text is no date. Text that is no date is dropped when the field is left.
class TDBDateTimeEditEh : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBDateTimeEditEh(QWidget *parent = nullptr);
    TField *Field() const { return m_link.Field(); }
    void SetField(TField *field) { m_link.SetField(field); }
    // The shown date, or null.
    QVariant Value() const;
    // Shows Value and stores it in the field.
    void SetValue(const QVariant &value);
    void ShowCalendar();

private:
    void userEdited(const QString &text);

    TFieldDataLink m_link;
    QCalendarWidget *m_calendar = nullptr;
};
