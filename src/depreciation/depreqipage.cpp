/*
 * Shows and edits one equipment's depreciation terms on an editor page, beside the schedule those
 * terms give. LoadEquipment first checks that the schema is upgraded and that the operator has the
 * rights. It then has load fill the fields from the equipment's own eqidepr terms, and
 * showSchedule fill the grid from TDeprListing. Save reads the fields back, turning each empty one
 * into null, stores them through TDepreciationStore and redraws the schedule. When TDeprListing
 * says values may not be shown, the value columns and the opening accumulation are blanked.
 */
#include "depreqipage.h"

#include "depreciationledger.h"
#include "depreciationstore.h"
#include "deprlisting.h"
#include "deprmonth.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/schema.h"
#include "widgets/commandroute.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A null date becomes an invalid QDate rather than the conversion of a null value.
QDate dateOf(const QVariant &v) { return v.isNull() ? QDate() : v.toDateTime().date(); }

REqiDeprFacts factsOf(const REquipment &rec)
{
    return {rec.Id, rec.OriginalValue.toDouble(), dateOf(rec.UseDate), dateOf(rec.BuyDate), rec.DepreciationYears, rec.FinanceType};
}

// A null term shows as an empty field, which Save reads back as null again; month values are
// formatted by DeprMethod's partner DeprMonth::Text.
QString text(const QVariant &v, bool month = false)
{
    if (v.isNull())
        return {};
    return month ? DeprMonth::Text(v.toInt()) : QString::number(v.toDouble());
}

// an empty field is null; anything else must be a number (or a month)
QVariant value(const QLineEdit *edit, const QString &caption, bool month = false)
{
    const QString t = edit->text().trimmed();
    if (t.isEmpty())
        return {};
    if (month) {
        const int m = DeprMonth::Parse(t);
        // Parse answers 0 for text that is not a month; the thrown message stops Save before
        // anything is stored.
        if (m == 0)
            throw EInformation(QStringLiteral("%1 \"%2\" 不是一个月份, 请写成 YYYY-MM.").arg(caption, t));
        return m;
    }
    double d = 0;
    // ReadPlainNumber decides what counts as a number here; any text it turns away stops Save with
    // this message.
    if (!TDeprTermsBook::ReadPlainNumber(t, d))
        throw EInformation(QStringLiteral("%1 \"%2\" 不是一个不小于 0 的数.").arg(caption, t));
    return d;
}

} // namespace

TDeprEqiPage::TDeprEqiPage(QWidget *parent) : TEqiPage(parent)
{
    setObjectName(QStringLiteral("DeprEqiPage"));
    auto *form = new QFormLayout;
    auto edit = [this, form](const QString &caption, const QString &name) {
        auto *e = new QLineEdit(this);
        // The object name is what Field finds the edit by.
        e->setObjectName(name);
        form->addRow(caption, e);
        return e;
    };
    m_method = new QComboBox(this);
    m_method->setObjectName(QStringLiteral("cbxMethod"));
    QStringList names = DeprMethod::Names();
    // The combo index is the method value, because Save stores currentIndex as Method; the items
    // keep the order of DeprMethod::Names, and item 0, relabeled here, stands for no method of the
    // equipment's own.
    names[0] = QStringLiteral("(按财务类别)");
    m_method->addItems(names);
    form->addRow(QStringLiteral("折旧方法(&F)"), m_method);
    m_rate = edit(QStringLiteral("净残值率(%)"), QStringLiteral("edtRate"));
    m_life = edit(QStringLiteral("折旧年限(月)"), QStringLiteral("edtLife"));
    m_totalWork = edit(QStringLiteral("总工作量"), QStringLiteral("edtTotalWork"));
    m_openingAccum = edit(QStringLiteral("期初累计折旧"), QStringLiteral("edtOpeningAccum"));
    m_openingMonth = edit(QStringLiteral("期初月份"), QStringLiteral("edtOpeningPeriod"));
    m_disposedMonth = edit(QStringLiteral("处置月份"), QStringLiteral("edtDisposedPeriod"));
    auto *save = new QPushButton(QStringLiteral("保存折旧设置(&S)"), this);
    save->setObjectName(QStringLiteral("btnSaveDepr"));
    m_save = save;
    m_note = new QLabel(this);
    m_schedule = new QTableWidget(0, 5, this);
    m_schedule->setObjectName(QStringLiteral("gridSchedule"));
    m_schedule->setHorizontalHeaderLabels({QStringLiteral("月份"), QStringLiteral("本月折旧"), QStringLiteral("累计折旧"), QStringLiteral("净值"),
                                           QStringLiteral("状态")});
    m_schedule->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_schedule->horizontalHeader()->setStretchLastSection(true);
    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(save);
    left->addWidget(m_note);
    left->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(m_schedule, 1);
    TCommandRoute::Connect(save, &QPushButton::clicked, this, [this] { Save(); });
}

// findChild answers nullptr for a name that no edit on the page carries.
QLineEdit *TDeprEqiPage::Field(const QString &objectName) const { return findChild<QLineEdit *>(objectName); }

void TDeprEqiPage::LoadEquipment(const REquipment &rec)
{
    // The grid is emptied first, so no earlier equipment's schedule stays visible when a check
    // below returns early.
    m_schedule->setRowCount(0);
    // a database not upgraded yet: the notice the other pages show, not a box at every step
    const bool upgraded = !TSchema::NeedsUpgrade(Database());
    m_save->setEnabled(upgraded);
    if (!upgraded) {
        m_note->setText(UpgradeNeededText(QStringLiteral("折旧")));
        return;
    }
    // the page comes to the front with the equipment: no box for what the operator may not read
    if (!CurrentOperator().HasRight(Rights::Depreciation) && !CurrentOperator().HasRight(Rights::Statistics)) {
        m_note->setText(QStringLiteral("没有查阅折旧的权限."));
        return;
    }
    TCommandRoute::RunCommand([this, &rec] { load(rec); });
}

void TDeprEqiPage::load(const REquipment &rec)
{
    TDepreciationLedger::RequireTables(Database());
    TDeprTermsBook book;
    book.Load(Database());
    const REqiDepr *own = book.OwnTerms(rec.Id);
    // With no row of its own, every term is null and every field shows blank.
    const REqiDepr terms = own ? *own : REqiDepr{rec.Id, {}, {}, {}, {}, {}, {}, {}};
    // A stored method outside the combo's range is shown as the nearest item: 7 with five items
    // shows index 4.
    m_method->setCurrentIndex(terms.Method.isNull() ? 0 : std::clamp(terms.Method.toInt(), 0, m_method->count() - 1));
    m_rate->setText(text(terms.ResidualRate));
    m_life->setText(text(terms.LifeMonths));
    m_totalWork->setText(text(terms.TotalWork));
    // the opening balance is a value like the original value
    const bool values = TDeprListing::ValuesVisible();
    // The field is disabled as well as blanked; Save relies on the disabled state to keep the
    // stored balance.
    m_openingAccum->setText(values ? text(terms.OpeningAccum) : QString());
    m_openingAccum->setEnabled(values);
    m_openingMonth->setText(text(terms.OpeningPeriod, true));
    m_disposedMonth->setText(text(terms.DisposedPeriod, true));
    showSchedule(rec);
}

void TDeprEqiPage::showSchedule(const REquipment &rec)
{
    // The schedule comes from the equipment's record and the stored terms, not from the fields, so
    // it reflects only what Save has stored.
    const QList<RDeprScheduleLine> lines = TDeprListing::Schedule(Database(), factsOf(rec));
    const bool values = TDeprListing::ValuesVisible();
    m_schedule->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const RDeprMonth &m = lines[row].Month;
        // With values hidden, only the month and the posted-or-projected status are filled in.
        const QStringList cells{DeprMonth::Text(m.Month), values ? QString::number(ToYuan(m.Amount), 'f', 2) : QString(),
                                values ? QString::number(ToYuan(m.Accum), 'f', 2) : QString(),
                                values ? QString::number(ToYuan(m.NetValue), 'f', 2) : QString(),
                                lines[row].Posted ? QStringLiteral("已计提") : QStringLiteral("预计")};
        for (int c = 0; c < cells.size(); ++c)
            m_schedule->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    // The note is cleared whenever the schedule has lines, replacing any earlier message.
    m_note->setText(lines.isEmpty() ? QStringLiteral("这台设备不计提折旧.") : QString());
}

void TDeprEqiPage::Save()
{
    CurrentOperator().CheckRight(Rights::Depreciation);
    const REquipment &rec = Equipment();
    TDeprTermsBook book;
    book.Load(Database());
    const REqiDepr *own = book.OwnTerms(rec.Id);
    // Every term starts null; only the fields read below fill them.
    REqiDepr terms{rec.Id, {}, {}, {}, {}, {}, {}, {}};
    terms.Method = m_method->currentIndex() == 0 ? QVariant() : QVariant(m_method->currentIndex());
    terms.ResidualRate = value(m_rate, QStringLiteral("净残值率"));
    // Rates of 100 or more are rejected here, after the field has been read as a number.
    if (!terms.ResidualRate.isNull() && terms.ResidualRate.toDouble() >= 100)
        throw EInformation(QStringLiteral("净残值率应小于 100."));
    const QVariant life = value(m_life, QStringLiteral("折旧年限"));
    // The life is rounded to whole months: 60.4 becomes 60, and 60.5 becomes 61.
    terms.LifeMonths = life.isNull() ? QVariant() : QVariant(qRound(life.toDouble()));
    terms.TotalWork = value(m_totalWork, QStringLiteral("总工作量"));
    // a hidden opening balance is kept as it is stored
    terms.OpeningAccum = m_openingAccum->isEnabled() ? value(m_openingAccum, QStringLiteral("期初累计折旧"))
                                                     : (own ? own->OpeningAccum : QVariant());
    terms.OpeningPeriod = value(m_openingMonth, QStringLiteral("期初月份"), true);
    terms.DisposedPeriod = value(m_disposedMonth, QStringLiteral("处置月份"), true);
    // If every field was empty, SaveEquipmentTerms removes the equipment's own row.
    TDepreciationStore(Database()).SaveEquipmentTerms(terms);
    showSchedule(rec);
}
