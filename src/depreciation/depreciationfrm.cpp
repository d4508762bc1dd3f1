/*
 * Window for a depreciation month. It previews the month, posts it, closes it, undoes the last
 * posting, edits or imports work for units-of-production equipment, and prints reports from a
 * start month to the chosen month. Each action makes a fresh TDepreciationLedger on Database() and
 * ends by calling Preview, which rebuilds the state label, the summary grid and the work grid.
 * m_mayPost is read once in the constructor; it disables the posting buttons and decides whether
 * work may be edited or imported. Button clicks go through TCommandRoute.
 */
#include "depreciationfrm.h"

#include "depreciationledger.h"
#include "depreciationstore.h"
#include "deprimport.h"
#include "deprlisting.h"
#include "deprmonth.h"
#include "deprreports.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/keyvaluekeys.h"
#include "data/messagebox.h"
#include "ledger/equipmentlookup.h"
#include "ledger/importtable.h"
#include "ledger/department.h"
#include "reports/defaultreports.h"
#include "reports/reportgroup.h"
#include "widgets/commandroute.h"
#include "widgets/progress.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString money(qint64 fen) { return QString::number(ToYuan(fen), 'f', 2); }

// Makes a grid cell the user cannot edit; a number is right-aligned.
QTableWidgetItem *cell(const QString &text, bool number = false)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Each button gets an object name so it can be found by name.
QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TDepreciationFrm::TDepreciationFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DepreciationFrm"));
    setWindowTitle(QStringLiteral("计提折旧"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *top = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("月份(&Y)"), this);
    m_month = new QDateEdit(QDate::currentDate(), this);
    m_month->setObjectName(QStringLiteral("edtMonth"));
    // Only the year and month are shown; Month() reads the date through DeprMonth::Of.
    m_month->setDisplayFormat(QStringLiteral("yyyy-MM"));
    caption->setBuddy(m_month);
    auto *preview = button(QStringLiteral("预览(&V)"), QStringLiteral("btnPreview"), this);
    auto *post = button(QStringLiteral("计提(&P)"), QStringLiteral("btnPost"), this);
    auto *close = button(QStringLiteral("结账(&C)"), QStringLiteral("btnClose"), this);
    auto *undo = button(QStringLiteral("撤销计提(&U)"), QStringLiteral("btnUndo"), this);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("lblState"));
    top->addWidget(caption);
    top->addWidget(m_month);
    for (QPushButton *b : {preview, post, close, undo})
        top->addWidget(b);
    // an operator who may read the months (right 109) but not post them
    m_mayPost = CurrentOperator().HasRight(Rights::Depreciation);
    // Posting, closing and undoing are disabled for an operator without the right. Preview and
    // printing stay available.
    for (QPushButton *b : {post, close, undo})
        b->setEnabled(m_mayPost);
    top->addWidget(m_state, 1);

    m_tabs = new QTabWidget(this);
    m_summary = new QTableWidget(0, 6, this);
    m_summary->setObjectName(QStringLiteral("gridSummary"));
    m_summary->setHorizontalHeaderLabels({QStringLiteral("使用部门"), QStringLiteral("财务类别"), QStringLiteral("台数"), QStringLiteral("本月折旧"),
                                          QStringLiteral("累计折旧"), QStringLiteral("净值")});
    m_summary->horizontalHeader()->setStretchLastSection(true);
    m_tabs->addTab(m_summary, QStringLiteral("按部门和财务类别汇总"));
    auto *workPage = new QWidget(this);
    auto *workLayout = new QVBoxLayout(workPage);
    m_work = new QTableWidget(0, 3, workPage);
    m_work->setObjectName(QStringLiteral("gridWork"));
    m_work->setHorizontalHeaderLabels({QStringLiteral("设备编号"), QStringLiteral("设备名称"), QStringLiteral("本月工作量")});
    m_work->horizontalHeader()->setStretchLastSection(true);
    m_saveWork = button(QStringLiteral("保存工作量(&S)"), QStringLiteral("btnSaveWork"), workPage);
    m_importWork = button(QStringLiteral("导入工作量(&I)..."), QStringLiteral("btnImportWork"), workPage);
    auto *workButtons = new QHBoxLayout;
    workButtons->addStretch(1);
    workButtons->addWidget(m_importWork);
    workButtons->addWidget(m_saveWork);
    workLayout->addWidget(m_work);
    workLayout->addLayout(workButtons);
    m_tabs->addTab(workPage, QStringLiteral("工作量"));

    auto *reports = new QHBoxLayout;
    auto *fromCaption = new QLabel(QStringLiteral("报表起始月份(&B)"), this);
    m_from = new QDateEdit(m_month->date(), this);
    m_from->setObjectName(QStringLiteral("edtFromMonth"));
    m_from->setDisplayFormat(QStringLiteral("yyyy-MM"));
    fromCaption->setBuddy(m_from);
    reports->addWidget(fromCaption);
    reports->addWidget(m_from);
    // Each print button is named btnPrint followed by its report group.
    const std::pair<int, const char *> prints[] = {{ReportGroup::DeprDetail, "打印折旧明细表..."},
                                                   {ReportGroup::DeprSummary, "打印折旧汇总表..."},
                                                   {ReportGroup::DeprNetValues, "打印固定资产净值表..."}};
    for (const auto &[group, text] : prints) {
        QPushButton *b = button(QString::fromUtf8(text), QStringLiteral("btnPrint%1").arg(group), this);
        // The init-capture copies the group, since a structured binding cannot be captured by name
        // before C++20.
        TCommandRoute::Connect(b, &QPushButton::clicked, this, [this, group = group] { PrintReport(group); });
        reports->addWidget(b);
    }
    reports->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(reports);
    layout->addWidget(m_tabs);

    TCommandRoute::Connect(preview, &QPushButton::clicked, this, [this] { Preview(); });
    TCommandRoute::Connect(post, &QPushButton::clicked, this, [this] { Post(); });
    TCommandRoute::Connect(close, &QPushButton::clicked, this, [this] { CloseMonth(); });
    TCommandRoute::Connect(undo, &QPushButton::clicked, this, [this] { UndoLast(); });
    TCommandRoute::Connect(m_saveWork, &QPushButton::clicked, this, [this] { SaveWork(); });
    TCommandRoute::Connect(m_importWork, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("导入工作量"), QString(),
                                                          QStringLiteral("Excel 或 CSV 文件 (*.xlsx *.csv *.txt);;所有文件 (*)"));
        if (!file.isEmpty())
            ImportWork(file);
    });
    // The report start month is pulled back so it is never after the month, then the preview
    // follows the new month.
    TCommandRoute::Connect(m_month, &QDateEdit::dateChanged, this, [this] {
        if (m_from->date() > m_month->date())
            m_from->setDate(m_month->date());
        Preview();
    });
    // On first opening, the default templates of the three depreciation report groups are shipped
    // once, then the first preview runs.
    TCommandRoute::RunCommand([this] {
        TDefaultReports::ShipGroupsOnce({ReportGroup::DeprDetail, ReportGroup::DeprSummary, ReportGroup::DeprNetValues},
                                        KeyValueKey::DeprTemplates, Database());
        Preview();
    });
}

TDepreciationFrm::~TDepreciationFrm() = default;

int TDepreciationFrm::Month() const { return DeprMonth::Of(m_month->date()); }

// The month is given as yyyymm, so 202501 becomes 2025-01-01.
void TDepreciationFrm::SetMonth(int month) { m_month->setDate(QDate(month / 100, month % 100, 1)); }

int TDepreciationFrm::ReportFrom() const { return DeprMonth::Of(m_from->date()); }

void TDepreciationFrm::SetReportFrom(int month) { m_from->setDate(QDate(month / 100, month % 100, 1)); }

TReportDataSets TDepreciationFrm::ReportData(int reportGroup) const
{
    // A fresh ledger is built for each report, so it reflects postings made since the window
    // opened.
    TDepreciationLedger ledger(Database());
    return DeprReportData(reportGroup, ledger, ReportFrom(), Month());
}

void TDepreciationFrm::PrintReport(int reportGroup) { TProjRep::Print(ReportData(reportGroup), reportGroup, this); }

void TDepreciationFrm::Preview()
{
    m_summary->setRowCount(0);
    m_work->setRowCount(0);
    TDepreciationLedger ledger(Database());
    // A month not among the posted months is "未计提" (unposted); otherwise its closed flag picks
    // "已结账" (closed) or "已计提" (posted).
    QString state = QStringLiteral("未计提");
    for (const RPostedMonth &p : ledger.PostedMonths())
        if (p.Month == Month())
            state = p.Closed ? QStringLiteral("已结账") : QStringLiteral("已计提");
    m_state->setText(QStringLiteral("%1: %2").arg(DeprMonth::Text(Month()), state));
    // Load must come before MonthRows, which lists the loaded facts for the month.
    ledger.Load();
    const std::vector<RDeprListRow> rows = TDeprListing::MonthRows(ledger, Month());
    fillSummary(rows);
    // a posted month's work stays as it was posted
    fillWork(ledger, rows, state == QStringLiteral("未计提"));
}

void TDepreciationFrm::fillSummary(const std::vector<RDeprListRow> &rows)
{
    const bool values = TDeprListing::ValuesVisible();
    struct Sum {
        int Count = 0;
        qint64 Amount = 0, Accum = 0, Net = 0;
    };
    // The QMap orders the summary by department id, then by finance type. Sums are kept in fen and
    // formatted only for display, so two rows of 100 and 250 fen give one line with count 2 and
    // the money of 350 fen.
    QMap<QPair<QString, QString>, Sum> sums;
    for (const RDeprListRow &r : rows) {
        Sum &s = sums[{r.UseDeptId, r.FinanceType}];
        ++s.Count;
        s.Amount += r.Month.Amount;
        s.Accum += r.Month.Accum;
        s.Net += r.Month.NetValue;
    }
    m_summary->setRowCount(int(sums.size()));
    int row = 0;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it, ++row) {
        // The department column shows the department's path from DeptList, not its id.
        m_summary->setItem(row, 0, cell(DeptList().PathOf(it.key().first)));
        m_summary->setItem(row, 1, cell(it.key().second));
        // The count is shown even when money values are hidden.
        m_summary->setItem(row, 2, cell(QString::number(it->Count), true));
        m_summary->setItem(row, 3, cell(values ? money(it->Amount) : QString(), true));
        m_summary->setItem(row, 4, cell(values ? money(it->Accum) : QString(), true));
        m_summary->setItem(row, 5, cell(values ? money(it->Net) : QString(), true));
    }
}

void TDepreciationFrm::fillWork(const TDepreciationLedger &ledger, const std::vector<RDeprListRow> &rows, bool open)
{
    // the equipment by Id: the rows are as many as the facts, and a search per row would make
    // a ledger of 100,000 take minutes
    QHash<int, const REqiDeprFacts *> facts;
    // Pointers into Facts() are kept only while the ledger passed in is alive, which covers this
    // call.
    facts.reserve(qsizetype(ledger.Facts().size()));
    for (const REqiDeprFacts &f : ledger.Facts())
        facts.insert(f.EqiId, &f);
    for (const RDeprListRow &r : rows) {
        const REqiDeprFacts *f = facts.value(r.EqiId);
        // Only equipment depreciated by units of production gets a work row; a listed row with no
        // facts is skipped.
        if (!f || ledger.Terms().Resolve(*f).Method != DeprMethod::UnitsOfProduction)
            continue;
        const int at = m_work->rowCount();
        m_work->insertRow(at);
        QTableWidgetItem *code = cell(r.Code);
        // The equipment id rides on the code cell; SaveWork reads it back from there.
        code->setData(Qt::UserRole, r.EqiId);
        m_work->setItem(at, 0, code);
        m_work->setItem(at, 1, cell(r.EqiName));
        // A null work value shows as an empty cell.
        auto *work = new QTableWidgetItem(r.Month.Work.isNull() ? QString() : QString::number(r.Month.Work.toDouble()));
        if (!open || !m_mayPost)
            work->setFlags(work->flags() & ~Qt::ItemIsEditable);
        m_work->setItem(at, 2, work);
    }
    // Saving and importing work is allowed only while the month is unposted and the operator may
    // post.
    m_saveWork->setEnabled(open && m_mayPost);
    m_importWork->setEnabled(open && m_mayPost);
}

void TDepreciationFrm::Post()
{
    TProgress progress(this, QStringLiteral("计提折旧"), QStringLiteral("正在计提 %1 的折旧...").arg(DeprMonth::Text(Month())),
                       QStringLiteral("取消"));
    // The callback passes done and total to the progress window and hands its answer back to Post.
    const RPostingResult result =
        TDepreciationLedger(Database()).Post(Month(), [&progress](qint64 done, qint64 total) { return progress.Step(done, total); });
    // Preview rewrites the state label, so the equipment count is appended after it.
    Preview();
    m_state->setText(m_state->text() + QStringLiteral(" (%1 台设备)").arg(result.Rows));
    if (const QString notes = result.Notes(Database()); !notes.isEmpty())
        Inform(notes);
}

void TDepreciationFrm::CloseMonth()
{
    if (!Confirm(QStringLiteral("结账以后, %1 及以前的月份不能再计提或撤销. 要结账吗?").arg(DeprMonth::Text(Month()))))
        return;
    // Closing needs the user's confirmation first; if the user declines, the method returns before
    // anything changes.
    TDepreciationLedger(Database()).Close(Month());
    Preview();
}

void TDepreciationFrm::UndoLast()
{
    TDepreciationLedger ledger(Database());
    // The undo acts on the last posted month, which may differ from the month shown. A result of 0
    // means nothing was ever posted.
    const int last = ledger.LastPosted();
    if (last == 0)
        throw EInformation(QStringLiteral("还没有计提过折旧, 没有可以撤销的月份."));
    if (!Confirm(QStringLiteral("要撤销 %1 的折旧吗?").arg(DeprMonth::Text(last))))
        return;
    ledger.UndoLast();
    Preview();
}

void TDepreciationFrm::SaveWork()
{
    // The right is checked again here, not only through the button state.
    CurrentOperator().CheckRight(Rights::Depreciation);
    QList<QPair<int, QVariant>> work;
    for (int row = 0; row < m_work->rowCount(); ++row) {
        const QString text = m_work->item(row, 2) ? m_work->item(row, 2)->text().trimmed() : QString();
        bool ok = true;
        const double value = text.toDouble(&ok);
        // One bad or negative entry refuses the whole save before anything is written. An empty
        // cell saves as null, which clears that equipment's work.
        if (!text.isEmpty() && (!ok || value < 0))
            throw EInformation(QStringLiteral("%1 的工作量 \"%2\" 不是一个数.").arg(m_work->item(row, 0)->text(), text));
        work.append({m_work->item(row, 0)->data(Qt::UserRole).toInt(), text.isEmpty() ? QVariant() : QVariant(value)});
    }
    TDepreciationStore(Database()).SaveWork(Month(), work);
    Preview();
}

void TDepreciationFrm::ImportWork(const QString &fileName)
{
    // The file is read into a map from equipment code to work.
    const QHash<QString, double> work = ReadDeprWork(ReadImportFile(fileName));
    QHash<QString, QTableWidgetItem *> cells;
    for (int row = 0; row < m_work->rowCount(); ++row)
        cells.insert(m_work->item(row, 0)->text(), m_work->item(row, 2));
    // the list holds only equipment the operator may see; a code outside it is either not his
    // to see, told as a code nobody uses, or not depreciated by its work this month
    QStringList strangers, unknown;
    TEquipmentLookup lookup;
    // A code not in the grid is sorted by lookup: found codes count as strangers, codes not found
    // count as unknown.
    for (auto it = work.cbegin(); it != work.cend(); ++it)
        if (!cells.contains(it.key()))
            (lookup.Find(it.key()) ? strangers : unknown) << it.key();
    // The list is taken by value so sorting leaves the caller's list as it was. Only the first 20
    // codes are shown, so 25 codes show 20 followed by " ……".
    const auto listed = [](QStringList codes) {
        codes.sort();
        return codes.mid(0, 20).join(QStringLiteral(", ")) + (codes.size() > 20 ? QStringLiteral(" ……") : QString());
    };
    // Any unknown or stranger code refuses the import before a single cell is filled.
    if (!unknown.isEmpty())
        throw EInformation(TEquipmentLookup::NotFound + QStringLiteral(", 没有导入任何工作量:\n") + listed(unknown));
    if (!strangers.isEmpty())
        throw EInformation(QStringLiteral("下列设备编号不是本月按工作量法折旧的设备, 没有导入任何工作量:\n") + listed(strangers));
    // Only the grid cells are filled; nothing is stored until the user clicks "保存工作量" (save work).
    for (auto it = work.cbegin(); it != work.cend(); ++it)
        cells.value(it.key())->setText(QString::number(it.value()));
    m_tabs->setCurrentWidget(m_work->parentWidget());
    Inform(QStringLiteral("已填入 %1 台设备的工作量, 请检查后点 \"保存工作量\".").arg(work.size()));
}
