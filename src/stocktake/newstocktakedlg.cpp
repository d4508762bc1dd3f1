/*
 * Builds the dialog for a new stock-take as a form of line edits, combo boxes, a date field and
 * two check boxes, and copies their contents into an RStockTake. FillDepartments and
 * FillOptionList fill the combo boxes here and in the stock-take window. Execute runs the dialog
 * modally and reads Record only when the result is OK. CanClose answers false and focuses the
 * title while the title is blank.
 */
#include "newstocktakedlg.h"

#include "admin/optionlist.h"
#include "admin/options.h"
#include "ledger/department.h"
#include "ledger/fieldcaptions.h"
#include "data/messagebox.h"
#include "screens/eqifindfra.h"

#include "widgets/zwedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

void FillDepartments(QComboBox *box)
{
    box->clear();
    // The empty entry comes first with empty data, so index 0 means no department and Record gives
    // an empty ScopeDeptId for it.
    box->addItem(QString(), QString());
    TDeptSet &depts = DeptList();
    TDataSet &rows = depts.DataSet();
    for (int row = 0; row < rows.RecordCount(); ++row)
        box->addItem(rows.CellText(row, depts.PathFld), rows.CellText(row, depts.CodeFld));
}

void FillOptionList(QComboBox *box, int position)
{
    box->clear();
    // No item data here: callers read currentText, so whatever is chosen or typed is the value.
    box->addItem(QString());
    box->addItems(PickListItems(PickLists().GetList(position)));
}

TNewStockTakeDlg::TNewStockTakeDlg(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("NewStockTakeDlg"));
    setWindowTitle(QStringLiteral("新建盘点"));
    auto *form = new QFormLayout(Body());
    m_title = AddLabeledEdit(form, QStringLiteral("盘点名称(&T)"), QStringLiteral("edtTitle1"));
    m_title->setMaxLength(100);
    // Creates a named combo box and appends it as a labelled form row, so the rows appear in the
    // order of these calls.
    auto combo = [&](const QString &caption, const char *name, bool editable) {
        auto *box = new QComboBox;
        box->setObjectName(QLatin1String(name));
        box->setEditable(editable);
        AddLabeledRow(form, caption, box);
        return box;
    };
    m_dept = combo(QStringLiteral("使用部门(&D)"), "cbxDept1", false);
    FillDepartments(m_dept);
    m_place = combo(QStringLiteral("安装地点(&P)"), "cbxPlace1", true);
    FillOptionList(m_place, OptionList::Places);
    m_status = combo(QStringLiteral("设备状况(&S)"), "cbxStatus1", true);
    FillOptionList(m_status, OptionList::Conditions);
    for (int i = 0; i < OptionList::ClassCount; ++i) {
        // Each class box takes its caption from field caption ClassCaptions + i and its lines from
        // list ClassLists + i. The shared placeholder name is replaced at once by one numbered
        // from 1.
        m_classes[i] = combo(FieldCaptions().AtPosition(OptionList::ClassCaptions + i), "cbxClass", true);
        m_classes[i]->setObjectName(QStringLiteral("cbxClass%1").arg(i + 1));
        FillOptionList(m_classes[i], OptionList::ClassLists + i);
    }
    m_responsible = AddLabeledEdit(form, QStringLiteral("负责人(&R)"), QStringLiteral("edtResponsible1"));
    m_responsible->setMaxLength(20);
    // Starts at today, shown in the program's short date format, with a calendar popup.
    m_start = new QDateEdit(QDate::currentDate());
    m_start->setObjectName(QStringLiteral("edtStartDate1"));
    m_start->setDisplayFormat(ShortDateFormat);
    m_start->setCalendarPopup(true);
    AddLabeledRow(form, QStringLiteral("开始日期"), m_start);
    m_remark = AddLabeledEdit(form, QStringLiteral("备注"), QStringLiteral("edtRemark1"));
    m_remark->setMaxLength(250);
    m_byFactoryCode = new QCheckBox(QStringLiteral("按出厂编号"));
    m_byFactoryCode->setObjectName(QStringLiteral("chkFactoryCode1"));
    m_byMainCode = new QCheckBox(QStringLiteral("按主机编号"));
    m_byMainCode->setObjectName(QStringLiteral("chkMainCode1"));
    auto *options = new QHBoxLayout;
    options->addWidget(m_byFactoryCode);
    options->addWidget(m_byMainCode);
    options->addStretch();
    form->addRow(QStringLiteral("扫描也匹配"), options);
}

bool TNewStockTakeDlg::CanClose()
{
    // Whitespace alone counts as blank, matching the trimmed title that Record stores.
    if (!m_title->text().trimmed().isEmpty())
        return true;
    InfoBox(QStringLiteral("请输入盘点名称."));
    m_title->setFocus();
    return false;
}

RStockTake TNewStockTakeDlg::Record() const
{
    RStockTake r;
    r.Title = m_title->text().trimmed();
    // The department is taken by its code (the item data), not by the path shown.
    r.ScopeDeptId = m_dept->currentData().toString();
    // Editable boxes may hold text that is not in the list; it is taken as typed, trimmed.
    r.ScopePlace = m_place->currentText().trimmed();
    r.ScopeStatus = m_status->currentText().trimmed();
    for (int i = 0; i < OptionList::ClassCount; ++i)
        r.ScopeClass[i] = m_classes[i]->currentText().trimmed();
    r.Responsible = m_responsible->text().trimmed();
    r.StartDate = m_start->date();
    r.Remark = m_remark->text().trimmed();
    r.Options = {m_byFactoryCode->isChecked(), m_byMainCode->isChecked()};
    return r;
}

bool TNewStockTakeDlg::Execute(QWidget *parent, RStockTake &rec)
{
    TNewStockTakeDlg dlg(parent);
    // Record is read while the dialog still exists. On cancel, rec is left untouched.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    rec = dlg.Record();
    return true;
}
