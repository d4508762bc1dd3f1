/*
 * Builds and drives the equipment form: label and input pairs in a grid, a cover picture, the
 * sub-ledger menu, save and cancel buttons, and tabs for spare fields, the memo, module pages and
 * one panel per attached sub-ledger. bindColumns pairs equipment columns with inputs found by
 * object name, and ShowRecord and readRecord move values between a record and those inputs through
 * showValue and inputValue. m_record and m_datas keep what was last shown, the base for
 * cancelling, stepping, refreshing and the stored-row check in post. Storing, stepping and
 * deleting go through the OnPost, OnPrior, OnNext and OnDrop hooks.
 */
#include "eqieditfra.h"

#include "conflictprompt.h"
#include "eqicovers.h"
#include "eqipage.h"

#include "widgets/commandroute.h"
#include "deptpickfrm.h"
#include "eqifindfra.h"
#include "scrollboxx.h"
#include "widgets/zwedit.h"
#include "widgets/zwmenu.h"

#include "widgets/inputlimits.h"
#include "admin/optionlist.h"
#include "admin/options.h"
#include "data/messagebox.h"
#include "ledger/accountable.h"
#include "ledger/eqicolumns.h"
#include "data/errors.h"
#include "ledger/equipmentset.h"
#include "ledger/fieldcaptions.h"
#include "reports/rep.h"

#include <QAction>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// An Id of 0 (no stored record) shows as an empty input; readRecord turns the empty text back into
// 0.
QVariant idText(int id) { return id == 0 ? QVariant() : QVariant(id); }

// A column's value shown in its input, and read back from it.
void showValue(QWidget *input, const TEqiColumn &column, const QVariant &value)
{
    // The first cast that matches decides how the value is written; a plain edit then chooses by
    // the column: DateTime columns as dates, text columns as strings, all others as variants.
    if (auto *combo = qobject_cast<TzwComboBox *>(input))
        combo->setEditText(value.toString());
    else if (auto *memo = qobject_cast<TzwMemo *>(input))
        memo->setPlainText(value.toString());
    else if (auto *picker = qobject_cast<TzwDateTimePicker *>(input))
        picker->SetAsDate(value);
    else if (auto *edit = qobject_cast<TzwEdit *>(input)) {
        if (column.Kind == TFieldKind::DateTime)
            edit->SetAsDate(value);
        else if (column.Text)
            edit->setText(value.toString());
        else
            edit->SetAsVariant(value);
    }
}

// Mirrors showValue: a combo gives its current text, a memo its plain text, a picker its date, and
// a plain edit is read by the column's kind and text flag.
QVariant inputValue(const QWidget *input, const TEqiColumn &column)
{
    if (auto *combo = qobject_cast<const TzwComboBox *>(input))
        return combo->currentText();
    if (auto *memo = qobject_cast<const TzwMemo *>(input))
        return memo->toPlainText();
    if (auto *picker = qobject_cast<const TzwDateTimePicker *>(input))
        return picker->AsDate();
    auto *edit = qobject_cast<const TzwEdit *>(input);
    if (column.Kind == TFieldKind::DateTime)
        return edit->AsDate();
    if (column.Text)
        return edit->text();
    return edit->AsVariant();
}

} // namespace

// The order matters: bindColumns looks the inputs up by name, so they must already exist, and the
// pick lists fill the combos built first; setModified(false) comes last so that construction
// leaves the form unmodified.
TEqiEditFra::TEqiEditFra(QWidget *parent) : TRecordEditFra(QStringLiteral("上一个"), QStringLiteral("下一个"), parent)
{
    setObjectName(QStringLiteral("EqiEditFra"));
    buildControls();
    bindColumns();
    fillPickLists();
    watchChanges();
    setModified(false);
}

TEqiEditFra::~TEqiEditFra() = default;

// ---- building -------------------------------------------------------------------------------

void TEqiEditFra::buildControls()
{
    // Toolbar on top, then the field grid, the button row and the tabs, which take the remaining
    // height.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(ToolBar1());

    auto *fields = new QWidget(this);
    fields->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(6);
    int cell = 0;
    // three label and field pairs per row, in screen order
    auto place = [&](QLabel *label, QWidget *field, QWidget *buddy) {
        label->setParent(fields);
        label->setBuddy(buddy);
        grid->addWidget(label, cell / 3, (cell % 3) * 2, Qt::AlignRight);
        grid->addWidget(field, cell / 3, (cell % 3) * 2 + 1);
        ++cell;
    };
    // edit, combo and picker each create an input, place it with its caption and register it as a
    // data control; pickers are set to show their checkbox.
    auto edit = [&](const QString &caption, const char *name, TEditType type = TEditType::etFree) {
        auto *e = new TzwEdit(fields);
        e->setObjectName(QLatin1String(name));
        e->SetEditType(type);
        place(new QLabel(caption), e, e);
        addDataControl(e);
        return e;
    };
    auto combo = [&](const QString &caption, const char *name) {
        auto *c = new TzwComboBox(fields);
        c->setObjectName(QLatin1String(name));
        place(new QLabel(caption), c, c);
        addDataControl(c);
        return c;
    };
    auto picker = [&](const QString &caption, const char *name) {
        auto *p = new TzwDateTimePicker(fields);
        p->setObjectName(QLatin1String(name));
        p->SetShowCheckbox(true);
        place(new QLabel(caption), p, p);
        addDataControl(p);
        return p;
    };

    // the Id is shown, never edited
    m_id = new TzwEdit(fields);
    m_id->setObjectName(QStringLiteral("edtId1"));
    // Unlike the other inputs it is never registered as a data control.
    m_id->setEnabled(false);
    m_id->setReadOnly(true);
    place(new QLabel(QStringLiteral("ID")), m_id, m_id);
    m_code = edit(QStringLiteral("设备编号"), "edtCode1");
    m_eqiName = combo(QStringLiteral("设备名称"), "edtEqiName1");
    m_partNo = combo(QStringLiteral("型号规格"), "edtPartNo1");
    m_manufactory = combo(QStringLiteral("制造厂家"), "cmbManufactory1");
    m_mainCode = edit(QStringLiteral("主机编号"), "edtMainCode1");
    m_factoryDate = picker(QStringLiteral("出厂日期"), "edtFactoryDate1");
    m_originalValue = edit(QStringLiteral("设备原值"), "edtOriginalValue1", TEditType::etNumber);
    m_buyDate = picker(QStringLiteral("购置日期"), "edtBuyDate1");
    m_useDate = picker(QStringLiteral("启用日期"), "edtUseDate1");
    {
        // The department shows as read-only text with a button beside it; both open the picker
        // (the edit on a double click, through eventFilter), and the code and name are kept in
        // m_deptId and m_deptName, not in the text.
        auto *box = new QWidget(fields);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        m_useDept = new TzwEdit(box);
        m_useDept->setObjectName(QStringLiteral("edtUseDept1"));
        m_useDept->setReadOnly(true);
        m_useDept->installEventFilter(this);
        m_useDeptButton = new QPushButton(QStringLiteral("+"), box);
        m_useDeptButton->setObjectName(QStringLiteral("btnUseDept1"));
        // The button is as wide as its caption plus 16 pixels.
        m_useDeptButton->setFixedWidth(m_useDeptButton->fontMetrics().horizontalAdvance(QStringLiteral("+")) + 16);
        TCommandRoute::Connect(m_useDeptButton, &QPushButton::clicked, this, &TEqiEditFra::PickDepartment);
        row->addWidget(m_useDept, 1);
        row->addWidget(m_useDeptButton);
        place(new QLabel(QStringLiteral("使用部门")), box, m_useDept);
        addDataControl(m_useDept);
        addDataControl(m_useDeptButton);
    }
    m_fixPlace = combo(QStringLiteral("安装地点"), "edtFixPlace1");
    m_functionary = combo(QStringLiteral("操作人员"), "cmbFunctionary1");
    m_status = combo(QStringLiteral("设备状况"), "cmbStatus1");
    m_chkAcpt = combo(QStringLiteral("验收情况"), "cmbChkAcpt1");
    m_fundSource = combo(QStringLiteral("资金来源"), "edtFundSource1");
    m_financeType = edit(QStringLiteral("财务类别"), "edtFinanceType1");
    m_depreciationYears = edit(QStringLiteral("折旧年限"), "edtDepreciationYears1");
    m_durableYears = edit(QStringLiteral("耐用年限"), "edtDurableYears1", TEditType::etNumber);
    const TFieldCaptions &captions = FieldCaptions();
    for (int i = 0; i < 6; ++i) {
        // Six class combos A to F: %11 puts in the letter and keeps the trailing 1, so i = 2 gives
        // edtClassC1 and lblClassNameC1, captioned from the field caption ClassC.
        const QChar letter = QLatin1Char(char('A' + i));
        m_class[i] = new TzwComboBox(fields);
        m_class[i]->setObjectName(QStringLiteral("edtClass%11").arg(letter));
        m_classLabel[i] = new QLabel(captions.Caption(QStringLiteral("Class") + letter));
        m_classLabel[i]->setObjectName(QStringLiteral("lblClassName%11").arg(letter));
        place(m_classLabel[i], m_class[i], m_class[i]);
        addDataControl(m_class[i]);
    }
    // Odd columns hold the fields, so they take the spare width while label columns keep their
    // natural size.
    for (int c = 1; c < 6; c += 2)
        grid->setColumnStretch(c, 1);
    // the cover beside the code and name, over the first rows: a place kept empty (no frame)
    // without one, so that stepping between equipment with and without a cover neither lays
    // the header out again nor moves it
    m_cover = new QLabel(fields);
    m_cover->setObjectName(QStringLiteral("imgCover1"));
    m_cover->setAlignment(Qt::AlignCenter);
    m_cover->setFixedSize(CoverSize);
    m_cover->installEventFilter(this);
    // Hidden entirely when no module has registered a cover reader.
    m_cover->setVisible(TEqiCovers::Instance().Registered());
    // Column 6, right of the three pairs, spanning rows 0 to 2.
    grid->addWidget(m_cover, 0, 6, 3, 1, Qt::AlignTop | Qt::AlignRight);
    connect(&TEqiCovers::Instance(), &TEqiCovers::changed, this, [this](int eqiId) {
        // Redraws only while a stored equipment is shown, and only when the change names it or is
        // 0, meaning any.
        if (m_record.Id > 0 && (eqiId == 0 || eqiId == m_record.Id))
            TCommandRoute::RunCommand([this] { showCover(); });
    });
    column->addWidget(fields);

    // the sub-ledger menu and the save and cancel buttons, above the tabs
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    auto *accountsButton = new QPushButton(QStringLiteral("子台账"), this);
    accountsButton->setObjectName(QStringLiteral("Button10"));
    m_accountMenu = new QMenu(this);
    m_accountMenu->setObjectName(QStringLiteral("PopupMenu1"));
    // Check marks are set from the open tabs each time the menu is about to show.
    connect(m_accountMenu, &QMenu::aboutToShow, this, &TEqiEditFra::markAccountMenu);
    // Each item carries its sub-ledger Id as data, which the click hands to ToggleAccount; the
    // menu itself drops down just below its button.
    TCommandRoute::Connect(m_accountMenu, &QMenu::triggered, this, [this](QAction *item) { ToggleAccount(item->data().toInt()); });
    TCommandRoute::Connect(accountsButton, &QPushButton::clicked, this, [this, accountsButton] {
        m_accountMenu->popup(accountsButton->mapToGlobal(QPoint(0, accountsButton->height())));
    });
    buttons->addWidget(accountsButton);
    buttons->addStretch(1);
    buttons->addWidget(actionButton(SaveAction1(), "Button8"));
    buttons->addWidget(actionButton(CancelAction1(), "Button9"));
    column->addLayout(buttons);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    m_otherPage = new QWidget(m_tabs);
    m_otherPage->setObjectName(QStringLiteral("Panel2"));
    auto *other = new QGridLayout(m_otherPage);
    // Spare inputs on the 其他定义 page: strings in column 0, rows 0 to 5, numbers in column 1, rows 0
    // to 8, dates in column 2, rows 0 to 2, each label to the left of its input.
    auto spare = [&](const QString &caption, const QString &name, TEditType type, int row, int col) {
        auto *e = new TzwEdit(m_otherPage);
        e->setObjectName(name);
        e->SetEditType(type);
        auto *label = new QLabel(caption, m_otherPage);
        label->setBuddy(e);
        other->addWidget(label, row, col * 2, Qt::AlignRight);
        other->addWidget(e, row, col * 2 + 1);
        addDataControl(e);
        return e;
    };
    for (int i = 0; i < 6; ++i)
        m_str[i] = spare(QStringLiteral("字符型%1").arg(i + 1), QStringLiteral("edtStr%1").arg(i + 1), TEditType::etFree, i, 0);
    for (int i = 0; i < 9; ++i)
        m_float[i] = spare(QStringLiteral("数字型%1").arg(i + 1), QStringLiteral("edtFloat%1").arg(i + 1), TEditType::etNumber, i, 1);
    for (int i = 0; i < 3; ++i)
        m_date[i] = spare(QStringLiteral("日期型%1").arg(i + 1), QStringLiteral("edtDate%1").arg(i + 1), TEditType::etFree, i, 2);
    for (int c = 1; c < 6; c += 2)
        other->setColumnStretch(c, 1);
    // Row 9, below the nine number rows, takes the spare height, so the inputs stay at the top.
    other->setRowStretch(9, 1);
    m_memo = new TzwMemo(m_tabs);
    m_memo->setObjectName(QStringLiteral("edtMemo1"));
    addDataControl(m_memo);
    m_tabs->addTab(m_otherPage, QStringLiteral("其他定义"));
    m_tabs->addTab(m_memo, QStringLiteral("备注"));
    // Module pages follow the spare page and the memo, each made by its registered entry.
    for (const EqiPages::TEntry &entry : EqiPages::Registered()) {
        TEqiPage *page = entry.Create(m_tabs);
        m_modulePages.push_back(page);
        connect(page, &TEqiPage::equipmentStored, this, [this](const QString &name, const QVariant &value) {
            for (const auto &[column, input] : std::as_const(m_bound))
                if (QLatin1String(column->Name) == name) {
                    // stored already: not an edit of the user's
                    const bool modified = Modified();
                    // Both the input and m_record take the value, so a later readRecord or cancel
                    // keeps it; the modified flag is put back as it was.
                    showValue(input, *column, value);
                    SetEqiValue(m_record, *column, value);
                    setModified(modified);
                }
        });
        m_tabs->addTab(page, entry.Caption);
    }
    column->addWidget(m_tabs, 1);
}

void TEqiEditFra::bindColumns()
{
    // Columns without a Control name have no input here and are skipped; a named input missing
    // from the form throws, and each found input gets the column's length limit.
    for (const TEqiColumn &column : EqiColumns()) {
        if (!column.Control)
            continue;
        auto *input = findChild<QWidget *>(QLatin1String(column.Control));
        if (!input)
            throw Exception(QStringLiteral("设备编辑窗口缺少输入框 %1.").arg(QLatin1String(column.Control)));
        LimitLength(input, column.Size);
        m_bound.push_back({&column, input});
    }
}

void TEqiEditFra::fillPickLists()
{
    namespace OL = OptionList;
    // Each combo is filled from the pick list at its position; the six class lists sit at
    // consecutive positions from ClassLists.
    const std::pair<TzwComboBox *, int> lists[] = {
        {m_eqiName, OL::EquipmentNames},     {m_partNo, OL::PartNos},         {m_manufactory, OL::Manufacturers},
        {m_fixPlace, OL::Places},            {m_functionary, OL::People},     {m_status, OL::Conditions},
        {m_chkAcpt, OL::AcceptanceStates},   {m_fundSource, OL::FundSources}, {m_class[0], OL::ClassLists},
        {m_class[1], OL::ClassLists + 1},    {m_class[2], OL::ClassLists + 2}, {m_class[3], OL::ClassLists + 3},
        {m_class[4], OL::ClassLists + 4},    {m_class[5], OL::ClassLists + 5},
    };
    for (const auto &[combo, position] : lists)
        combo->addItems(PickListItems(PickLists().GetList(position)));
}

bool TEqiEditFra::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on the department edit opens the picker only while the edit is enabled; a
    // release on the cover opens the pictures page only while a picture is shown. Returning true
    // consumes the event.
    if (watched == m_useDept && event->type() == QEvent::MouseButtonDblClick && m_useDept->isEnabled()) {
        PickDepartment();
        return true;
    }
    if (watched == m_cover && event->type() == QEvent::MouseButtonRelease && !m_cover->pixmap().isNull()) {
        TCommandRoute::RunCommand([this] { ShowPicturesPage(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- state ----------------------------------------------------------------------------------

void TEqiEditFra::SetAccounts(const RAccountXs &accounts)
{
    // Both the kept list and the menu are rebuilt from scratch, so a second call replaces rather
    // than adds.
    m_accounts.clear();
    m_accountMenu->clear();
    QStringList missing;
    for (const RAccountX &account : accounts) {
        QAction *item = m_accountMenu->addAction(account.AcountName);
        item->setData(account.Id);
        item->setCheckable(true);
        // a sub-ledger without its table or a field's column stays in the menu, disabled, and is
        // neither read nor stored
        const QString problem = TAccountableSet::TableProblem(account);
        if (problem.isEmpty()) {
            m_accounts.append(account);
        } else {
            item->setEnabled(false);
            missing << problem;
        }
    }
    // All problems come in one message, separated by blank lines.
    if (!missing.isEmpty())
        Inform(missing.join(QStringLiteral("\r\n\r\n")));
}

void TEqiEditFra::ReplaceAccounts(const RAccountXs &accounts)
{
    // the panels were built from the old fields
    for (const RAccountX &account : std::as_const(m_accounts))
        removeAccountTab(account.Id);
    // This runs only once the old tabs are gone, because afterwards m_accounts no longer holds the
    // old Ids.
    SetAccounts(accounts);
    REquipment stored;
    // A record with no Id, or one no longer found, gives way to an empty, read-only form.
    if (m_record.Id > 0 && TEquipmentCustomSet::FindRec(m_record.Id, stored))
        ShowRecord(stored, TAccountableSet::LoadAccountDatas(m_accounts, stored));
    else
        showEmpty();
}

// ---- showing records ------------------------------------------------------------------------

void TEqiEditFra::ShowRecord(const REquipment &rec, const RAccountDatas &datas)
{
    {
        // m_loading is true through this block and set back on leaving it, even on an exception;
        // setModified(false) runs after it.
        const QScopedValueRollback<bool> loading(m_loading, true);
        // Adding and removing sub-ledger tabs can move or drop the current tab, so its index is
        // restored and clamped by selectTab: index 5 with four tabs left becomes 3.
        const int selected = m_tabs->currentIndex();

        m_id->SetAsVariant(idText(rec.Id));
        for (const auto &[column, input] : std::as_const(m_bound))
            showValue(input, *column, EqiValue(rec, *column));
        m_deptId = rec.UseDeptId;
        m_deptName = rec.UseDeptName;
        m_useDept->setText(rec.UseDeptPath);

        // An entry with a Row Id below 1 closes that sub-ledger's tab; any other gets a tab, made
        // on first use, filled with its values.
        for (const RAccountData &data : datas) {
            if (data.RowId < 1)
                removeAccountTab(data.Id);
            else
                showAccountTab(data);
        }
        selectTab(selected);

        // Kept only after the inputs are filled, as the base for cancelling, stepping and the
        // conflict check.
        m_record = rec;
        m_datas = datas;
        for (TEqiPage *page : m_modulePages)
            page->SetEquipment(rec);
        showCover();
    }
    setModified(false);
    setReadOnly(false);
}

// One indexed read of the stored small copy; the picture itself is never read here, so that
// stepping through the list stays fast.
void TEqiEditFra::showCover()
{
    // value gives an empty array when the reader returned nothing for this Id; an empty or
    // undecodable copy clears the picture, the hand cursor and the tooltip.
    const QByteArray thumb = m_record.Id > 0 ? TEqiCovers::Instance().Read({m_record.Id}).value(m_record.Id) : QByteArray();
    const QPixmap picture = thumb.isEmpty() ? QPixmap() : TEqiCovers::Decode(thumb, CoverSize);
    if (picture.isNull()) {
        m_cover->clear();
        m_cover->unsetCursor();
        m_cover->setToolTip(QString());
        return;
    }
    m_cover->setPixmap(picture);
    m_cover->setCursor(Qt::PointingHandCursor);
    m_cover->setToolTip(QStringLiteral("封面: 单击查看图片"));
}

void TEqiEditFra::ShowPicturesPage()
{
    const QString caption = TEqiCovers::Instance().PageCaption();
    // The tab whose text equals the registered caption becomes current; an empty caption selects
    // nothing.
    for (int i = 0; i < m_tabs->count(); ++i)
        if (!caption.isEmpty() && m_tabs->tabText(i) == caption)
            m_tabs->setCurrentIndex(i);
}

void TEqiEditFra::NewRecord()
{
    // Each kept sub-ledger gets an entry with Row Id 0, which ShowRecord treats as having no tab,
    // so the blank form starts without sub-ledger tabs and only the home sub-ledger, when set, is
    // attached.
    REquipment blank;
    ClearEquipment(blank);
    RAccountDatas datas;
    for (const RAccountX &account : std::as_const(m_accounts)) {
        RAccountData data;
        static_cast<RAccountX &>(data) = account;
        data.RowId = 0;
        datas.append(data);
    }
    ShowRecord(blank, datas);
    if (m_homeAccount > 0)
        ToggleAccount(m_homeAccount);
    // Set after ShowRecord cleared the flag, so Save and Cancel apply at once.
    setModified(true);
    m_code->setFocus();
}

void TEqiEditFra::showEmpty()
{
    // ShowRecord with no data leaves existing sub-ledger tabs in place, so they are removed here,
    // the current tab is clamped and the form turns read-only.
    ShowRecord(REquipment(), {});
    for (const RAccountX &account : std::as_const(m_accounts))
        removeAccountTab(account.Id);
    selectTab(m_tabs->currentIndex());
    setReadOnly(true);
}

void TEqiEditFra::selectTab(int index)
{
    // Clamps to the tab range: -1 becomes 0, an index past the end becomes the last tab, and
    // nothing happens without tabs.
    const int count = m_tabs->count();
    if (count == 0)
        return;
    m_tabs->setCurrentIndex(index < 0 ? 0 : std::min(index, count - 1));
}

// ---- reading the controls -------------------------------------------------------------------

REquipment TEqiEditFra::readRecord() const
{
    // Starts from the shown record, so fields without an input keep their values; the Id is read
    // back from its own text, with empty meaning 0.
    REquipment rec = m_record;
    rec.Id = m_id->text().isEmpty() ? 0 : StrToInt(m_id->text());
    for (const auto &[column, input] : m_bound)
        SetEqiValue(rec, *column, inputValue(input, *column));
    rec.UseDeptId = m_deptId;
    rec.UseDeptName = m_deptName;
    rec.UseDeptPath = m_useDept->text();
    return rec;
}

RAccountDatas TEqiEditFra::readAccountDatas() const
{
    RAccountDatas datas;
    // Each kept sub-ledger gives one entry: the panel's values when its tab is open, otherwise the
    // definition with Row Id -1.
    for (const RAccountX &account : m_accounts) {
        if (const TScrollBoxX *panel = AccountPanel(account.Id)) {
            datas.append(panel->ReadValues());
        } else {
            RAccountData data;
            static_cast<RAccountX &>(data) = account;
            data.RowId = -1;
            datas.append(data);
        }
    }
    return datas;
}

// ---- commands -------------------------------------------------------------------------------

void TEqiEditFra::SaveClick()
{
    REquipment rec = readRecord();
    RAccountDatas datas = readAccountDatas();
    // Checks run in this order and stop at the first failure, focusing the input concerned: name
    // required, then each text column against its size, then sub-ledger text fields against
    // SubLedgerTextSize.
    if (rec.EqiName.isEmpty()) {
        Inform(QStringLiteral("\r设备名称必须填写\t"));
        m_eqiName->setFocus();
        return;
    }
    for (const auto &[column, input] : std::as_const(m_bound)) {
        if (!column->Text)
            continue;
        const QString tooLong = TooLongText(FieldCaptions()[QLatin1String(column->Name)], rec.*column->Text, column->Size);
        if (!tooLong.isEmpty()) {
            Inform(tooLong);
            input->setFocus();
            return;
        }
    }
    for (const RAccountData &data : std::as_const(datas)) {
        // Only as many fields as both Fields and Values hold are checked.
        for (qsizetype i = 0; i < data.Fields.size() && i < qsizetype(data.Values.size()); ++i) {
            const QString tooLong = data.Fields[i].FldType == TAccountFieldType::Text
                ? TooLongText(data.Fields[i].FldLabel, data.Values[size_t(i)].Value.toString(), SubLedgerTextSize)
                : QString();
            if (!tooLong.isEmpty()) {
                Inform(tooLong);
                return;
            }
        }
    }
    // EAbort means the user already answered the conflict prompt, so no failure message follows.
    bool answered = false;
    bool saved;
    try {
        saved = post(rec, datas);
    } catch (const EAbort &) {
        answered = true;
        saved = false;
    }
    // The record and data as OnPost handed them back, with any new Ids, are shown before the
    // editor closes.
    if (saved) {
        ShowRecord(rec, datas);
        DoClose();
    } else if (!answered) {
        Inform(QStringLiteral("保存失败, 记录不存在或被删除"));
    }
}

bool TEqiEditFra::post(REquipment &rec, RAccountDatas &datas)
{
    // Without a hook nothing is stored, and SaveClick reports failure.
    if (!OnPost)
        return false;
    try {
        // A stored equipment is checked against the rows as last shown; a new one gets an empty
        // check.
        return OnPost(rec, datas, m_record.Id > 0 ? TRowCheck::AsRead(m_record, m_datas) : TStoredCheck());
    } catch (const ERowConflict &e) {
        switch (AskSaveConflict(e.Conflict())) {
        case TConflictAnswer::Overwrite:
            // Overwrite stores again with an empty check after carrying over the derived fields
            // from the conflict; any error from that second call goes to the caller.
            TRowCheck::KeepDerivedFields(e.Conflict(), rec, Database());
            return OnPost(rec, datas, {});
        case TConflictAnswer::Reload:
            RefreshClick();
            break;
        case TConflictAnswer::Edit:
            break;
        }
        // Reload and Edit both end here; after a reload the form shows the stored rows, and the
        // user's edits are gone.
        throw EAbort();
    }
}

void TEqiEditFra::CancelClick()
{
    if (!Confirm(QStringLiteral("确定要放弃所做的修改吗?\t")))
        return;
    // Shows the last shown record and data again; for an unsaved new record (Id below 1) the form
    // turns read-only and closes.
    ShowRecord(m_record, m_datas);
    setReadOnly(m_record.Id < 1);
    if (m_record.Id < 1)
        DoClose();
}

void TEqiEditFra::PriorClick()
{
    // The hook gets a copy of the shown record to find its neighbour; nothing changes when the
    // hook is missing or returns false.
    REquipment rec = m_record;
    RAccountDatas datas;
    if (OnPrior && OnPrior(rec, datas))
        ShowRecord(rec, datas);
}

void TEqiEditFra::NextClick()
{
    REquipment rec = m_record;
    RAccountDatas datas;
    if (OnNext && OnNext(rec, datas))
        ShowRecord(rec, datas);
}

void TEqiEditFra::RefreshClick()
{
    REquipment rec;
    // When FindRec fails, the form keeps what it shows.
    if (TEquipmentCustomSet::FindRec(m_record.Id, rec))
        ShowRecord(rec, TAccountableSet::LoadAccountDatas(m_accounts, rec));
}

void TEqiEditFra::PrintClick() { TProjRep::PrintRec(m_record.Id, this); }

void TEqiEditFra::DeleteClick()
{
    // Only after a successful drop does the form move on, starting from the dropped record: first
    // the next record, then the prior one; with neither, it empties and turns read-only.
    if (!ConfirmDelete())
        return;
    if (!OnDrop || !OnDrop(m_record)) {
        Inform(QStringLiteral("没有成功撤消该记录"));
        return;
    }
    REquipment rec = m_record;
    RAccountDatas datas;
    if ((OnNext && OnNext(rec, datas)) || (OnPrior && OnPrior(rec, datas)))
        ShowRecord(rec, datas);
    else
        showEmpty();
}

void TEqiEditFra::PickDepartment()
{
    // The picker opens on the current department code; the chosen department sets the code, name
    // and shown path, which readRecord then carries into the record.
    TDeptPickFrm::Execute(m_deptId, [this](const RDept &dept) {
        m_deptId = dept.Code;
        m_deptName = dept.Name;
        m_useDept->setText(dept.Path);
        return 1;
    }, this);
}

// ---- sub-ledger tabs ------------------------------------------------------------------------

TScrollBoxX *TEqiEditFra::AccountPanel(int accountId) const
{
    // Scans all tabs; the cast skips pages that are not TScrollBoxX, and a panel matches by its
    // definition's Id.
    for (int i = 0; i < m_tabs->count(); ++i)
        if (auto *panel = qobject_cast<TScrollBoxX *>(m_tabs->widget(i)); panel && panel->Definition().Id == accountId)
            return panel;
    return nullptr;
}

void TEqiEditFra::showAccountTab(const RAccountData &data)
{
    TScrollBoxX *panel = AccountPanel(data.Id);
    // A panel is made once per sub-ledger and reused afterwards, its values rewritten on each
    // call; edits in it are reported through dataChanged.
    if (!panel) {
        panel = new TScrollBoxX(m_tabs, data);
        panel->hide();
        panel->SetChangeHandler([this] { dataChanged(); });
        m_tabs->addTab(panel, data.AcountName);
    }
    panel->WriteValues(data);
}

void TEqiEditFra::removeAccountTab(int accountId)
{
    if (TScrollBoxX *panel = AccountPanel(accountId)) {
        // removeTab leaves the page alive, so it is deleted here.
        m_tabs->removeTab(m_tabs->indexOf(panel));
        delete panel;
    }
}

void TEqiEditFra::markAccountMenu()
{
    // Check marks follow the tabs open at the moment the menu opens.
    for (QAction *item : m_accountMenu->actions())
        item->setChecked(AccountPanel(item->data().toInt()) != nullptr);
}

void TEqiEditFra::ToggleAccount(int accountId)
{
    // An open tab closes; otherwise the data is loaded for the shown record, but only for an Id
    // among the kept sub-ledgers, so a disabled entry does nothing.
    if (AccountPanel(accountId)) {
        removeAccountTab(accountId);
    } else {
        for (const RAccountX &account : std::as_const(m_accounts)) {
            if (account.Id != accountId)
                continue;
            RAccountData data = TAccountableSet::LoadAccountData(account, m_record);
            // A -1 Row Id from the load becomes 0, so the panel's data carries 0 rather than the
            // -1 that readAccountDatas gives sub-ledgers without a tab.
            if (data.RowId == -1)
                data.RowId = 0;
            showAccountTab(data);
            break;
        }
    }
    // When no tab is current after the change, the first one is selected.
    if (m_tabs->currentIndex() < 0)
        selectTab(0);
}
