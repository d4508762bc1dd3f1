#pragma once
#include "ledger/account.h"
#include "ledger/equipmentrec.h"
#include "ledger/rowcheck.h"
#include "recordeditfra.h"

#include <QSize>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class TEqiPage;
class TScrollBoxX;
class TzwComboBox;
class TzwDateTimePicker;
class TzwEdit;
class TzwMemo;
struct TEqiColumn;

// The equipment editor that a ledger window embeds over its whole client area: one equipment
// with all its columns, a tab per attached sub-ledger, its own toolbar and a menu that the host
// puts on its menu bar while the editor is in front. The editor stores nothing itself: saving,
// stepping through the host's list, deleting, finding and leaving go through the hooks.
class TEqiEditFra : public TRecordEditFra {
    Q_OBJECT
public:
    // The cover is shown no larger than this.
    static constexpr QSize CoverSize{96, 72};

    // Stores record and sub-ledger data, handing back the stored values (a new Id, the Ids of
    // inserted sub-ledger rows); true on success. A stored equipment is written only once it
    // passes the check (ERowConflict otherwise); an empty check writes it all the same.
    using TPostEvent = std::function<bool(REquipment &rec, RAccountDatas &datas, const TStoredCheck &check)>;
    // Replaces the record by its neighbour in the host's list, with its sub-ledger data; false
    // when the host has no record to deliver.
    using TStepEvent = std::function<bool(REquipment &rec, RAccountDatas &datas)>;
    using TDropEvent = std::function<bool(const REquipment &rec)>;

    explicit TEqiEditFra(QWidget *parent = nullptr);
    ~TEqiEditFra() override;

    // Keeps the sub-ledger definitions (later changes of the loaded definitions do not reach
    // this editor) and builds the "子台账" menu from them. A sub-ledger whose table is missing is
    // reported once and left out: its menu entry is disabled and it is neither shown nor stored.
    void SetAccounts(const RAccountXs &accounts);
    // The sub-ledgers the editor shows and stores.
    const RAccountXs &Accounts() const { return m_accounts; }
    // Takes changed sub-ledger definitions: the tabs are built anew from them and the record
    // shown is read again (a record not stored yet gives way to a blank form). Unsaved edits
    // are the caller's to ask about first.
    void ReplaceAccounts(const RAccountXs &accounts);
    // The sub-ledger of the window the editor works in: every new record starts attached to it.
    void SetHomeAccount(int accountId) { m_homeAccount = accountId; }

    // Starts a blank record, modified at once so that it can be saved or cancelled.
    void NewRecord();
    // Shows a stored record; an entry of data whose row Id is below 1 has no tab.
    void ShowRecord(const REquipment &rec, const RAccountDatas &datas);

    const REquipment &CurrentRecord() const { return m_record; }
    const RAccountDatas &CurrentData() const { return m_datas; }

    void NewClick() override { NewRecord(); }
    void SaveClick() override;
    void CancelClick() override;
    void PriorClick() override;
    void NextClick() override;
    void RefreshClick() override;
    // "打印": the shown equipment through the print window of report group 114.
    void PrintClick() override;
    void DeleteClick() override;
    // Opens the department picker on the record's department.
    void PickDepartment();
    // Attaches or detaches the sub-ledger as a click on its "子台账" item does.
    void ToggleAccount(int accountId);

    TPostEvent OnPost;
    TStepEvent OnPrior;
    TStepEvent OnNext;
    TDropEvent OnDrop;

    QMenu *PopupMenu1() const { return m_accountMenu; }
    QTabWidget *TabControl1() const { return m_tabs; }
    // The cover of the equipment shown, beside its code and name; empty without one.
    QLabel *CoverImage() const { return m_cover; }
    // Brings the page that lists the pictures to the front, as a click on the cover does.
    void ShowPicturesPage();
    // The panel of a sub-ledger's tab, or null when the sub-ledger has none.
    TScrollBoxX *AccountPanel(int accountId) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    int CurrentId() const override { return m_record.Id; }

private:
    void buildControls();
    // Pairs every equipment column that has an input here with that input.
    void bindColumns();
    void fillPickLists();
    // The record as the controls show it; a number or date that does not convert throws.
    REquipment readRecord() const;
    RAccountDatas readAccountDatas() const;
    void showAccountTab(const RAccountData &data);
    void removeAccountTab(int accountId);
    void selectTab(int index);
    void markAccountMenu();
    void showEmpty();
    void showCover();
    // Stores through OnPost, first comparing the stored rows with the ones shown; when another
    // workstation changed them the user chooses: reload (false, nothing saved), overwrite or
    // go on editing (false).
    bool post(REquipment &rec, RAccountDatas &datas);

    RAccountXs m_accounts;
    int m_homeAccount = 0;
    std::vector<std::pair<const TEqiColumn *, QWidget *>> m_bound;
    REquipment m_record;
    RAccountDatas m_datas;
    QString m_deptId;
    QString m_deptName;

    QMenu *m_accountMenu;
    QTabWidget *m_tabs;
    QWidget *m_otherPage;
    // the pages the modules registered, after the editor's own
    std::vector<TEqiPage *> m_modulePages;

    TzwEdit *m_id;
    TzwEdit *m_code;
    TzwComboBox *m_eqiName;
    TzwComboBox *m_partNo;
    TzwComboBox *m_manufactory;
    TzwEdit *m_mainCode;
    TzwDateTimePicker *m_factoryDate;
    TzwEdit *m_originalValue;
    TzwDateTimePicker *m_buyDate;
    TzwDateTimePicker *m_useDate;
    TzwEdit *m_useDept;
    QPushButton *m_useDeptButton;
    TzwComboBox *m_fixPlace;
    TzwComboBox *m_functionary;
    TzwComboBox *m_status;
    TzwComboBox *m_chkAcpt;
    TzwComboBox *m_fundSource;
    TzwEdit *m_financeType;
    TzwEdit *m_depreciationYears;
    TzwEdit *m_durableYears;
    TzwComboBox *m_class[6];
    QLabel *m_classLabel[6];
    TzwEdit *m_str[6];
    TzwEdit *m_float[9];
    TzwEdit *m_date[3];
    TzwMemo *m_memo;
    QLabel *m_cover;
};
