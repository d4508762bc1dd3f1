#pragma once
#include "conflictprompt.h"
#include "recordeditfra.h"

#include "admin/rights.h"
#include "data/messagebox.h"
#include "ledger/eqicolumns.h"
#include "reports/rep.h"

#include <QScopedValueRollback>

class QGridLayout;
class QLabel;
class TField;
class TzwComboBox;
class TzwDateTimePicker;
class TzwEdit;
class TzwMemo;

// The form of the move and repair ledgers: the equipment the record belongs to, read-only, above
// the record's own fields, with "保存" and "取消" below them. Each input takes at most what its
// column holds.
class TLedgerEditFra : public TRecordEditFra {
    Q_OBJECT
public:
    TLedgerEditFra(const QString &objectName, const QString &title, QWidget *parent);

    // The equipment part: "NO." and the equipment's columns.
    QString EquipmentText(const char *name) const;

protected:
    // Shows the equipment columns and the record's number ("NO.", empty for a new record).
    void showEquipment(const REqiColumns &eqi, int id);

    // The record's own fields, two to a row in the order they are added.
    TzwEdit *addEdit(const QString &caption, const char *name, const TField *column);
    TzwComboBox *addCombo(const QString &caption, const char *name, const TField *column, const QString &list);
    TzwDateTimePicker *addDate(const QString &caption, const char *name);
    // A number box, aligned to the right.
    TzwEdit *addNumber(const QString &caption, const char *name);
    // A multi-line field across the whole row.
    TzwMemo *addMemo(const QString &caption, const char *name);
    // A text box with a "..." button that puts a chosen department's full name into it.
    TzwEdit *addDeptBox(const QString &caption, const char *name, const TField *column);
    // Shows a text in a text box or drop-down; a stored text longer than its column stays whole
    // (saving it is refused then).
    void showText(QWidget *input, const QString &text);

    // Once the fields are placed: without a multi-line field the spare height goes below them.
    void finishLayout();

private:
    void place(const QString &caption, QWidget *field, QWidget *cell, bool wholeRow = false);
    void limit(QWidget *input, const TField *column);

    QGridLayout *m_own;
    int m_cell = 0;
    bool m_growing = false;
    QList<TzwEdit *> m_equipment;
};

// A ledger form for one kind of record, Rec, stored through the set Set: showing a record,
// saving through the host, stepping through the host's list, reading the record again,
// deleting it. A form supplies its controls and its required field.
template <typename Rec, typename Set>
class TLedgerForm : public TLedgerEditFra {
public:
    // Stores the record through the host's list, handing back the stored values (a new Id); a
    // stored record is written only once it passes the check (ERowConflict otherwise), an empty
    // check writes it all the same.
    using TPostEvent = std::function<bool(Rec &rec, const TStoredCheck &check)>;
    // Replaces the record by its neighbour in the host's list; false when there is none.
    using TStepEvent = std::function<bool(Rec &rec)>;

    TPostEvent OnPost;
    TStepEvent OnPrior;
    TStepEvent OnNext;
    // "添加": the host lets the user choose an equipment and calls NewFor with it.
    TNotifyEvent OnNew;

    const Rec &CurrentRecord() const { return m_record; }

    void ShowRecord(const Rec &rec)
    {
        {
            const QScopedValueRollback<bool> loading(m_loading, true);
            showEquipment(rec, rec.Id);
            writeControls(rec);
            m_record = rec;
        }
        setModified(false);
        setReadOnly(false);
    }

    // A new record of the equipment, modified at once so that it can be saved or cancelled.
    void NewFor(const REquipment &eqi)
    {
        ShowRecord(newRecord(eqi));
        setModified(true);
    }

    void NewClick() override
    {
        if (OnNew)
            OnNew();
    }

    void SaveClick() override
    {
        // the kept copy changes only once the record is stored, so that "取消" still goes
        // back to what was shown before
        Rec rec = m_record;
        readControls(rec);
        if (QWidget *missing = requiredMissing(rec)) {
            Inform(requiredMessage());
            missing->setFocus();
            return;
        }
        if (!OnPost)
            return;
        bool saved = false;
        try {
            saved = OnPost(rec, m_record.Id > 0 ? TRowCheck::AsRead(m_record) : TStoredCheck());
        } catch (const ERowConflict &e) {
            switch (AskSaveConflict(e.Conflict())) {
            case TConflictAnswer::Overwrite:
                saved = OnPost(rec, {});
                break;
            case TConflictAnswer::Reload:
                RefreshClick();
                return;
            case TConflictAnswer::Edit:
                return;
            }
        }
        if (saved) {
            ShowRecord(rec);
            DoClose();
        } else {
            Inform(QStringLiteral("保存失败, 记录不存在或被删除"));
        }
    }

    void CancelClick() override
    {
        if (!Confirm(QStringLiteral("确定要放弃所做的修改吗?\t")))
            return;
        ShowRecord(m_record);
        setReadOnly(m_record.Id < 1);
    }

    // The print window of the form's report group with the record shown.
    void PrintClick() override
    {
        Set shown;
        TDataSet &row = shown.Query();
        row.CreateDataSet();
        row.Append();
        shown.SetRec(m_record);
        row.Post();
        TProjRep::Print({ReportData(row)}, m_printGroup, this);
    }

    void PriorClick() override { step(OnPrior); }
    void NextClick() override { step(OnNext); }

    void RefreshClick() override
    {
        Rec rec;
        if (Set::FindRec(m_record.Id, rec))
            ShowRecord(rec);
    }

    // Deletes the record shown from the database (the host's list keeps its row until it is
    // read again) and shows the list's next row, else the one before, else a blank form.
    void DeleteClick() override
    {
        CheckRight(m_deleteRight);
        if (!ConfirmDelete())
            return;
        bool deleted = false;
        try {
            deleted = Set::DeleteRec(m_record, Database(), TRowCheck::AsRead(m_record));
        } catch (const ERowConflict &e) {
            switch (AskDeleteConflict(e.Conflict())) {
            case TConflictAnswer::Overwrite:
                deleted = Set::DeleteRec(m_record);
                break;
            case TConflictAnswer::Reload:
                // a record already deleted is gone from the form as from the database
                deleted = e.Conflict().Deleted;
                if (!deleted) {
                    RefreshClick();
                    return;
                }
                break;
            case TConflictAnswer::Edit:
                return;
            }
        }
        if (!deleted) {
            Inform(QStringLiteral("没有成功撤消该记录"));
            return;
        }
        Rec rec = m_record;
        if ((OnNext && OnNext(rec)) || (OnPrior && OnPrior(rec))) {
            ShowRecord(rec);
        } else {
            ShowRecord(Rec());
            setReadOnly(true);
        }
    }

protected:
    TLedgerForm(const QString &objectName, const QString &title, int deleteRight, int printGroup, QWidget *parent)
        : TLedgerEditFra(objectName, title, parent), m_deleteRight(deleteRight), m_printGroup(printGroup)
    {
    }

    // Call at the end of the form's constructor, once its controls exist.
    void finishForm()
    {
        finishLayout();
        watchChanges();
        ShowRecord(Rec());
        setReadOnly(true);
    }

    int CurrentId() const override { return m_record.Id; }

    virtual Rec newRecord(const REquipment &eqi) const = 0;
    virtual void writeControls(const Rec &rec) = 0;
    // Takes the record's own fields from the controls; a number that does not convert throws.
    virtual void readControls(Rec &rec) const = 0;
    // The control of a required field left empty, or null.
    virtual QWidget *requiredMissing(const Rec &rec) const = 0;
    virtual QString requiredMessage() const = 0;

private:
    void step(const TStepEvent &event)
    {
        Rec rec = m_record;
        if (event && event(rec))
            ShowRecord(rec);
    }

    Rec m_record;
    int m_deleteRight;
    int m_printGroup;
};
