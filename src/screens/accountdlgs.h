#pragma once
#include "widgets/forms.h"
#include "ledger/accountfields.h"

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QFormLayout;
class QVBoxLayout;
class TzwEdit;
class TzwMemo;

// A modal dialog that edits one record: its fields above, "确定" and "取消" below. "确定"
// checks the entries, then hands the record to the caller's save handler and closes with OK
// when the handler succeeds; a failing handler keeps the dialog open with the user's entries.
class TRecordEditDlg : public QDialog, public TaFrm {
    Q_OBJECT
public:
    QPushButton *Button1() const { return m_ok; }
    QPushButton *Button2() const { return m_cancel; }
    // "确定"
    void Button1Click();

protected:
    explicit TRecordEditDlg(QWidget *parent);
    QFormLayout *Form() const { return m_form; }
    // Shows the message of a missing entry and puts the focus on its field; false then.
    virtual bool Check() = 0;
    // Copies the entries into the record and runs the save handler; true when it stored.
    virtual bool Store() = 0;

private:
    QFormLayout *m_form;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

// The name dialog "台账" of a sub-ledger.
class TAccountEditFrm : public TRecordEditDlg {
    Q_OBJECT
public:
    using TSaveEvent = std::function<bool(RAccount &rec)>;

    explicit TAccountEditFrm(QWidget *parent = nullptr);
    // Shows the record's name and notes; on OK the stored record is copied back into Rec.
    static bool Execute(RAccount &rec, TSaveEvent onSave, QWidget *parent = nullptr);

    void SetRecord(const RAccount &rec, TSaveEvent onSave);
    const RAccount &Record() const { return m_rec; }
    TzwEdit *edtAcountName1() const { return m_name; }
    TzwMemo *edtAcountNotes1() const { return m_notes; }

protected:
    bool Check() override;
    bool Store() override;

private:
    RAccount m_rec;
    TSaveEvent m_onSave;
    TzwEdit *m_name;
    TzwMemo *m_notes;
};

// The field dialog "字段" of a sub-ledger field. The type of a stored field cannot change: its
// data column keeps the type it was made with.
class TAccountFieldEditFrm : public TRecordEditDlg {
    Q_OBJECT
public:
    using TSaveEvent = std::function<bool(RAccountfield &rec)>;

    // The captions of the field types, at the positions of their type codes.
    static const QStringList &TypeCaptions();

    explicit TAccountFieldEditFrm(QWidget *parent = nullptr);
    // Fields: the set the field belongs to, whose column sizes limit the entries.
    static bool Execute(RAccountfield &rec, TSaveEvent onSave, const TAccountfieldsSet &fields, QWidget *parent = nullptr);

    void SetRecord(const RAccountfield &rec, TSaveEvent onSave, const TAccountfieldsSet &fields);
    const RAccountfield &Record() const { return m_rec; }
    TzwEdit *edtFieldLabel1() const { return m_label; }
    QComboBox *edtFieldType1() const { return m_type; }
    TzwMemo *edtFieldNote1() const { return m_note; }

protected:
    bool Check() override;
    bool Store() override;

private:
    RAccountfield m_rec;
    TSaveEvent m_onSave;
    TzwEdit *m_label;
    QComboBox *m_type;
    TzwMemo *m_note;
};

// The column of command buttons at the right of the settings dialogs: one button per action,
// then, at the bottom, the button that closes the dialog.
QVBoxLayout *CommandColumn(QWidget *dialog, const QList<QAction *> &actions, QPushButton *close);
