/*
 * Two dialogs over TPlanStore: TPlanEditDlg gathers a plan's entries, and TPlanDoneDlg records a
 * new completion of a plan or corrects a stored one. Each CanClose builds its record from the
 * widgets. TPlanEditDlg only checks the plan and keeps it for Execute to copy back, so the caller
 * stores it. TPlanDoneDlg writes through TPlanStore itself, so an accepted dialog means the
 * completion is stored. A certificate file chosen for a new completion is read under a progress
 * display within the same Complete call.
 */
#include "plandlgs.h"

#include "admin/optionlist.h"
#include "admin/options.h"
#include "data/errors.h"
#include "maintenance/docsfrm.h"
#include "screens/eqifindfra.h"
#include "widgets/commandroute.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QToolButton>

namespace {

// A cycle offered in the preset list: its caption and the cycle and unit it fills in.
struct Preset {
    const char16_t *Caption;
    int Cycle;
    RPlanRule::TUnit Unit;
};
// The order matches the preset box's items after its first "(自定义)" entry; the handler maps a box
// index to index - 1 here.
const Preset Presets[] = {{u"每周", 7, RPlanRule::Days},        {u"每月", 1, RPlanRule::Months},
                          {u"每季度", 3, RPlanRule::Months},    {u"每半年", 6, RPlanRule::Months},
                          {u"每年", 12, RPlanRule::Months},     {u"每两年", 24, RPlanRule::Months}};

// An editable box filled from a pick list, so text outside the list can be typed; setCurrentText
// shows the given text even when the list lacks it.
QComboBox *pickBox(QWidget *parent, const char *name, int list, const QString &text)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->addItems(PickListItems(PickLists().GetList(list)));
    box->setCurrentText(text);
    return box;
}

// An invalid date, such as a plan's unset start date, shows today, so accepting the dialog
// unchanged stores today.
QDateEdit *dateEdit(QWidget *parent, const char *name, const QDate &date)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setDate(date.isValid() ? date : QDate::currentDate());
    return edit;
}

QLineEdit *lineEdit(QWidget *parent, const char *name, const QString &text, int maxLength)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

// ---- TPlanEditDlg ----------------------------------------------------------------------------

TPlanEditDlg::TPlanEditDlg(const RPlan &plan, QWidget *parent) : TADlgFrm(parent), m_plan(plan)
{
    setObjectName(QStringLiteral("PlanEditDlg"));
    setWindowTitle(plan.Id > 0 ? QStringLiteral("修改计划") : QStringLiteral("新增计划"));
    m_kind = pickBox(Body(), "cbxPlanKind", OptionList::PlanKinds, plan.PlanKind);
    m_kind->lineEdit()->setMaxLength(30);
    m_preset = new QComboBox(Body());
    m_preset->setObjectName(QStringLiteral("cbxPreset"));
    m_preset->addItem(QStringLiteral("(自定义)"));
    for (const Preset &p : Presets)
        m_preset->addItem(QString::fromUtf16(p.Caption));
    m_cycle = new QSpinBox(Body());
    m_cycle->setObjectName(QStringLiteral("spnCycle"));
    m_cycle->setRange(1, 3650);
    // The spin box starts at 1, so a stored cycle below 1 shows as 1.
    m_cycle->setValue(qMax(1, plan.Rule.Cycle));
    m_unit = new QComboBox(Body());
    m_unit->setObjectName(QStringLiteral("cbxCycleUnit"));
    m_unit->addItems({TPlanDates::UnitText(RPlanRule::Days), TPlanDates::UnitText(RPlanRule::Months)});
    // The plan's unit is used as the index, which relies on the items being added in enum order
    // (Days 0, Months 1).
    m_unit->setCurrentIndex(plan.Rule.Unit);
    m_counted = new QComboBox(Body());
    m_counted->setObjectName(QStringLiteral("cbxCountedFrom"));
    m_counted->addItems({QStringLiteral("从上次完成日期起算"), QStringLiteral("按固定日历")});
    m_counted->setCurrentIndex(plan.Rule.FixedCalendar ? 1 : 0);
    m_start = dateEdit(Body(), "edtStartDate", plan.Rule.StartDate);
    m_warn = new QSpinBox(Body());
    m_warn->setObjectName(QStringLiteral("spnWarnDays"));
    m_warn->setRange(0, 365);
    m_warn->setValue(plan.WarnDays);
    m_handman = pickBox(Body(), "cbxHandman", OptionList::People, plan.Handman);
    m_handman->lineEdit()->setMaxLength(20);
    m_note = lineEdit(Body(), "edtNote", plan.Note, 250);

    // A preset fills cycle and unit; "(自定义)" at index 0 leaves them as typed. The preset box
    // always opens on index 0, whatever the plan's rule is.
    connect(m_preset, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 1)
            return;
        const Preset &p = Presets[index - 1];
        m_cycle->setValue(p.Cycle);
        m_unit->setCurrentIndex(p.Unit);
    });

    auto *form = new QFormLayout(Body());
    AddLabeledRow(form, QStringLiteral("计划类别"), m_kind);
    auto *cycle = new QWidget(Body());
    auto *row = new QHBoxLayout(cycle);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_preset);
    row->addWidget(m_cycle);
    row->addWidget(m_unit);
    AddLabeledRow(form, QStringLiteral("周期"), cycle);
    AddLabeledRow(form, QStringLiteral("计算方式"), m_counted);
    AddLabeledRow(form, QStringLiteral("开始日期"), m_start);
    AddLabeledRow(form, QStringLiteral("提前提醒天数"), m_warn);
    AddLabeledRow(form, QStringLiteral("负责人"), m_handman);
    AddLabeledRow(form, QStringLiteral("备注"), m_note);
}

// On cancel the caller's plan is left untouched; only an accepted dialog copies back the plan that
// CanClose kept.
bool TPlanEditDlg::Execute(RPlan &plan, QWidget *parent)
{
    TPlanEditDlg dlg(plan, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    plan = dlg.Plan();
    return true;
}

// Check throws EInformation for the first wrong entry, so m_plan keeps its earlier entries and the
// dialog stays open. The Id comes from m_plan, so the caller can tell a new plan from a changed
// one.
bool TPlanEditDlg::CanClose()
{
    RPlan p = m_plan;
    p.PlanKind = m_kind->currentText().trimmed();
    p.Rule.Cycle = m_cycle->value();
    // Any index other than Days is taken as Months.
    p.Rule.Unit = m_unit->currentIndex() == RPlanRule::Days ? RPlanRule::Days : RPlanRule::Months;
    p.Rule.FixedCalendar = m_counted->currentIndex() == 1;
    p.Rule.StartDate = m_start->date();
    p.WarnDays = m_warn->value();
    p.Handman = m_handman->currentText().trimmed();
    p.Note = m_note->text();
    TPlanStore::Check(p);
    m_plan = p;
    return true;
}

// ---- TPlanDoneDlg ----------------------------------------------------------------------------

TPlanDoneDlg::TPlanDoneDlg(const RPlan &plan, QWidget *parent, const RPlanDone *stored)
    : TADlgFrm(parent), m_plan(plan), m_stored(stored ? *stored : RPlanDone())
{
    setObjectName(QStringLiteral("PlanDoneDlg"));
    setWindowTitle((stored ? QStringLiteral("修改完成记录: %1") : QStringLiteral("完成计划: %1")).arg(plan.PlanKind));
    // A new completion defaults to today; a stored one shows its own date.
    m_done = dateEdit(Body(), "edtDoneDate", stored ? stored->DoneDate : QDate::currentDate());
    m_result = pickBox(Body(), "cbxResult", OptionList::PlanResults, QString());
    m_result->lineEdit()->setMaxLength(20);
    // A new completion preselects the first listed result when the list has any.
    if (stored)
        m_result->setCurrentText(stored->Result);
    else if (m_result->count() > 0)
        m_result->setCurrentIndex(0);
    // The cost is shown in the current locale with two decimals, the same locale CanClose reads it
    // back with; a null cost shows an empty field.
    m_cost = lineEdit(Body(), "edtCost", stored && !stored->Cost.isNull() ? QLocale().toString(stored->Cost.toDouble(), 'f', 2) : QString(), 20);
    // The validator still lets intermediate text stay in the field, which is why CanClose parses
    // the cost again.
    m_cost->setValidator(new QDoubleValidator(0, 1e12, 2, m_cost));
    m_cert = lineEdit(Body(), "edtCertNo", stored ? stored->CertNo : QString(), 50);
    // The performer defaults to the plan's handman for a new completion.
    m_doneBy = pickBox(Body(), "cbxDoneBy", OptionList::People, stored ? stored->DoneBy : plan.Handman);
    m_doneBy->lineEdit()->setMaxLength(20);
    m_note = lineEdit(Body(), "edtNote", stored ? stored->Note : QString(), 250);
    m_certFile = lineEdit(Body(), "edtCertFile", QString(), 500);
    m_certFile->setPlaceholderText(QStringLiteral("扫描的证书, 存为设备的文件"));
    auto *pick = new QToolButton(Body());
    pick->setObjectName(QStringLiteral("btnCertFile"));
    pick->setText(QStringLiteral("..."));
    pick->setAccessibleName(QStringLiteral("选择证书文件"));
    // Only the chosen name is put into the field; the file is read when the dialog is accepted.
    TCommandRoute::Connect(pick, &QToolButton::clicked, this, [this] {
        const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("选择证书文件"));
        if (!name.isEmpty())
            m_certFile->setText(name);
    });
    auto *certRow = new QHBoxLayout;
    certRow->addWidget(m_certFile, 1);
    certRow->addWidget(pick);

    auto *form = new QFormLayout(Body());
    AddLabeledRow(form, QStringLiteral("完成日期"), m_done);
    AddLabeledRow(form, QStringLiteral("结果"), m_result);
    AddLabeledRow(form, QStringLiteral("费用"), m_cost);
    AddLabeledRow(form, QStringLiteral("证书编号"), m_cert);
    auto *certLabel = new QLabel(QStringLiteral("证书文件"), Body());
    certLabel->setBuddy(m_certFile);
    form->addRow(certLabel, certRow);
    AddLabeledRow(form, QStringLiteral("执行人"), m_doneBy);
    AddLabeledRow(form, QStringLiteral("备注"), m_note);
    // a stored completion keeps its certificate: the equipment's 文件 page manages the file
    if (stored) {
        certLabel->hide();
        m_certFile->hide();
        pick->hide();
    }
}

// The completion is stored inside CanClose, so a true return means it has been recorded.
bool TPlanDoneDlg::Execute(const RPlan &plan, QWidget *parent)
{
    TPlanDoneDlg dlg(plan, parent);
    return dlg.exec() == QDialog::Accepted;
}

bool TPlanDoneDlg::Edit(const RPlan &plan, const RPlanDone &stored, QWidget *parent)
{
    TPlanDoneDlg dlg(plan, parent, &stored);
    return dlg.exec() == QDialog::Accepted;
}

// Cost is cleared first so an emptied field stores no cost. An Id from the stored completion
// selects EditCompletion; otherwise a new completion goes through Complete.
bool TPlanDoneDlg::CanClose()
{
    RPlanDone done = m_stored;
    done.Cost = QVariant();
    done.DoneDate = m_done->date();
    done.Result = m_result->currentText().trimmed();
    const QString cost = m_cost->text().trimmed();
    if (!cost.isEmpty()) {
        bool ok = false;
        const double value = QLocale().toDouble(cost, &ok);
        if (!ok)
            throw EInformation(QStringLiteral("费用不是数字: %1").arg(cost));
        done.Cost = value;
    }
    done.CertNo = m_cert->text().trimmed();
    done.DoneBy = m_doneBy->currentText().trimmed();
    done.Note = m_note->text();
    if (m_stored.Id > 0) {
        // The certificate field is hidden for a stored completion and is not read here.
        TPlanStore::EditCompletion(done);
        return true;
    }
    const QString certFile = m_certFile->text().trimmed();
    if (certFile.isEmpty()) {
        TPlanStore::Complete(m_plan, done);
        return true;
    }
    // Checked before opening so a missing path gets its own message rather than a read error.
    if (!QFileInfo(certFile).isFile())
        throw EInformation(QStringLiteral("证书文件 %1 不存在.").arg(certFile));
    QFile file(certFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EPlainError(QStringLiteral("不能读取文件 %1:\r\n%2").arg(certFile, file.errorString()));
    // Progress is left empty here and is filled in the callback with the progress of the running
    // copy.
    RPlanCertificate certificate{&file, file.size(), certFile, {}};
    // cancelled while the certificate is read in: nothing is stored and the entries stay
    return CopyWithProgress(this, QStringLiteral("正在读入证书文件..."), [&](const TBlobProgress &progress) {
        // Complete runs inside the progress call, and the file stays open until this method
        // returns.
        certificate.Progress = progress;
        TPlanStore::Complete(m_plan, done, &certificate);
    });
}
