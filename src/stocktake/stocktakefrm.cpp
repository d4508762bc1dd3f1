/*
 * Runs the stock-take window: commands in a menu and toolbar, the choice of stock-take, the
 * department and place being counted, the scan field, a coloured result line, filter buttons with
 * counts, and a grid over the model. Codes from the scan field, the key catcher and the camera
 * join m_queue and are stored one at a time by handleScan; imported files are stored in one
 * AddScans call. ShowStockTake loads a stock-take's expected rows and rebuilds the matcher.
 * RefreshScans then adds the scans stored after m_lastScanId by this and other workstations,
 * starting over when the stock-take's revision changes.
 */
#include "stocktakefrm.h"

#include "camerascanfrm.h"
#include "newstocktakedlg.h"
#include "scanedit.h"
#include "scanfile.h"
#include "scankeycatcher.h"
#include "scansounds.h"
#include "stocktakemodel.h"
#include "stocktakereader.h"
#include "stocktakereport.h"
#include "stocktakestore.h"

#include "admin/operator.h"
#include "admin/optionlist.h"
#include "admin/options.h"
#include "admin/rights.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "reports/rep.h"
#include "reports/reportgroup.h"
#include "screens/commitfollower.h"
#include "screens/eqifindfra.h"
#include "widgets/commandroute.h"
#include "widgets/progress.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSysInfo>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// the others' scans are read this often while a stock-take is open, where the engine does not
// tell of their commits
constexpr int RefreshMs = 3000;
// the button group's id of "全部" (the others' ids are their results)
constexpr int AllRows = 100;

// The filter buttons after the all button, in this order; each button's id is its result's value.
const TScanResult FilterKinds[] = {TScanResult::Found, TScanResult::Moved, TScanResult::None, TScanResult::Unknown, TScanResult::Duplicate};

QString station()
{
    // The operator's login and the host name, cut to 50 characters, stored as each scan's Station.
    return (CurrentOperator().LoginId() + QLatin1Char('@') + QSysInfo::machineHostName()).left(50);
}

} // namespace

// The queue's handler is handleScan, so queued codes are stored one at a time from the event loop.
// A false return keeps the code queued for another try after RetryMs.
TStockTakeFrm::TStockTakeFrm(QWidget *parent)
    : TBasicFrm(parent), m_matcher(std::make_unique<TStockTakeMatcher>()), m_model(new TStockTakeModel(this)),
      m_queue(new TScanQueue([this](const QString &text) { return handleScan(text); }, this)), m_sounds(new TScanSounds(this)),
      m_refresh(new QTimer(this))
{
    setObjectName(QStringLiteral("StockTakeFrm"));
    setWindowTitle(QStringLiteral("盘点管理"));
    auto *layout = new QVBoxLayout(this);

    m_menu = new QMenu(QStringLiteral("盘点(&K)"), this);
    auto *tools = new QToolBar(this);
    // Every command goes into both the menu and the toolbar, with its trigger connected through
    // TCommandRoute to the given lambda.
    auto command = [&](const QString &caption, const char *name, auto action) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        TCommandRoute::Connect(a, &QAction::triggered, this, action);
        m_menu->addAction(a);
        tools->addAction(a);
        return a;
    };
    m_newAct = command(QStringLiteral("新建盘点..."), "actNew", [this] { NewClick(); });
    m_importAct = command(QStringLiteral("导入盘点机文件..."), "actImport", [this] { ImportClick(); });
    m_cameraAct = command(QStringLiteral("摄像头扫描..."), "actCamera", [this] { CameraClick(); });
    // Hidden when there is no camera; enableCommands still sets its enabled state.
    m_cameraAct->setVisible(TCameraScanFrm::HasCamera());
    m_closeAct = command(QStringLiteral("结束盘点..."), "actClose", [this] { CloseStockTakeClick(); });
    m_takeBackAct = command(QStringLiteral("撤销扫描..."), "actTakeBack", [this] { TakeBackClick(); });
    m_discardAct = command(QStringLiteral("撤销盘点单..."), "actDiscard", [this] { DiscardClick(); });
    m_menu->addSeparator();
    tools->addSeparator();
    const std::pair<int, const char *> prints[] = {{ReportGroup::StockTakeSheet, "打印盘点表..."},
                                                   {ReportGroup::StockTakeDifferences, "打印盘点差异表..."},
                                                   {ReportGroup::StockTakeSummary, "打印盘点汇总..."}};
    for (const auto &[group, caption] : prints) {
        // The group is copied into the capture. The name given to command is replaced by one
        // carrying the report group number.
        QAction *a = command(QString::fromUtf8(caption), "actPrint", [this, group = group] { PrintClick(group); });
        a->setObjectName(QStringLiteral("actPrint%1").arg(group));
        m_printActs << a;
    }
    layout->addWidget(tools);

    auto *top = new QHBoxLayout;
    auto labeled = [&](QHBoxLayout *row, const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption);
        label->setBuddy(field);
        row->addWidget(label);
        row->addWidget(field, 1);
    };
    m_takes = new QComboBox;
    m_takes->setObjectName(QStringLiteral("cbxStockTake1"));
    labeled(top, QStringLiteral("盘点单(&B)"), m_takes);
    m_dept = new QComboBox;
    m_dept->setObjectName(QStringLiteral("cbxDept1"));
    FillDepartments(m_dept);
    labeled(top, QStringLiteral("当前部门(&E)"), m_dept);
    m_place = new QComboBox;
    m_place->setObjectName(QStringLiteral("cbxPlace1"));
    m_place->setEditable(true);
    FillOptionList(m_place, OptionList::Places);
    labeled(top, QStringLiteral("当前地点(&P)"), m_place);
    layout->addLayout(top);

    auto *scanRow = new QHBoxLayout;
    m_scan = new TScanEdit;
    m_scan->setObjectName(QStringLiteral("edtScan1"));
    QFont big = m_scan->font();
    // The scan field and the result line share a font 1.6 times the usual size.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    m_scan->setFont(big);
    labeled(scanRow, QStringLiteral("扫描(&S)"), m_scan);
    // chosen when the stock-take is opened, shown here
    m_byFactoryCode = new QCheckBox(QStringLiteral("按出厂编号"));
    m_byFactoryCode->setObjectName(QStringLiteral("chkFactoryCode1"));
    // Display only: ShowStockTake ticks them from the stock-take's Options.
    m_byFactoryCode->setEnabled(false);
    m_byMainCode = new QCheckBox(QStringLiteral("按主机编号"));
    m_byMainCode->setObjectName(QStringLiteral("chkMainCode1"));
    m_byMainCode->setEnabled(false);
    scanRow->addWidget(m_byFactoryCode);
    scanRow->addWidget(m_byMainCode);
    layout->addLayout(scanRow);

    m_result = new QLabel;
    m_result->setObjectName(QStringLiteral("lblResult1"));
    m_result->setFont(big);
    m_result->setAutoFillBackground(true);
    // Plain text, so a code containing markup characters is shown as scanned.
    m_result->setTextFormat(Qt::PlainText);
    layout->addWidget(m_result);

    auto *counts = new QHBoxLayout;
    // A QButtonGroup is exclusive by default, so exactly one filter button is checked at a time.
    m_filters = new QButtonGroup(this);
    auto *all = new QPushButton;
    all->setObjectName(QStringLiteral("btnAll1"));
    all->setCheckable(true);
    all->setChecked(true);
    // AllRows lies outside the result values (at most five, as the import's counters show), so a
    // click can tell the all button apart.
    m_filters->addButton(all, AllRows);
    counts->addWidget(all);
    for (TScanResult kind : FilterKinds) {
        auto *b = new QPushButton;
        b->setObjectName(QStringLiteral("btnFilter%1").arg(int(kind)));
        b->setCheckable(true);
        // The None button keeps the default colour; the others take their result's colour from the
        // model.
        if (kind != TScanResult::None) {
            QPalette p = b->palette();
            p.setColor(QPalette::Button, TStockTakeModel::ColorOf(kind));
            b->setPalette(p);
        }
        m_filters->addButton(b, int(kind));
        counts->addWidget(b);
    }
    counts->addStretch();
    layout->addLayout(counts);

    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("grdResult1"));
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_grid, 1);

    TCommandRoute::Connect(m_filters, &QButtonGroup::idClicked, this, [this](int id) {
        // AllRows clears the filter; any other id is cast back to its result.
        m_model->SetFilter(id == AllRows ? std::nullopt : std::optional<TScanResult>(TScanResult(id)));
    });
    // activated fires only on a user's choice, not on the setCurrentIndex in ShowStockTake, so
    // showing a stock-take does not load it a second time.
    TCommandRoute::Connect(m_takes, &QComboBox::activated, this, [this](int index) { ShowStockTake(m_takes->itemData(index).toInt()); });
    // Both key sources feed the same queue, so codes typed into the field and codes caught
    // elsewhere in the window are handled in the order they arrive.
    connect(m_scan, &TScanEdit::codeEntered, m_queue, qOverload<const QString &>(&TScanQueue::Add));
    // The catcher's parent is this window, set by its constructor, so it lives as long as the
    // window.
    connect(new TScanKeyCatcher(this, m_scan), &TScanKeyCatcher::codeTyped, m_queue, qOverload<const QString &>(&TScanQueue::Add));
    // the others' scans come in as they commit them, or by the clock where the engine does not
    // tell of commits
    new TCommitFollower(this, [this](const QString &table, const QList<qint64> &) {
        // An empty table name also triggers a read, as does stocktakeitem in any letter case.
        if (table.isEmpty() || table.compare(QStringLiteral("stocktakeitem"), Qt::CaseInsensitive) == 0)
            followScans();
    });
    m_refresh->setObjectName(QStringLiteral("tmrRefresh1"));
    connect(m_refresh, &QTimer::timeout, this, &TStockTakeFrm::followScans);
    m_refresh->setInterval(RefreshMs);

    // the scanner types into the scan field whenever the window is in front
    setFocusProxy(m_scan);
    fillList();
    // Opens the first stock-take in the list, or none (id 0) when the list is empty.
    ShowStockTake(m_takes->count() ? m_takes->itemData(0).toInt() : 0);
}

TStockTakeFrm::~TStockTakeFrm() = default;

QList<QAction *> TStockTakeFrm::MenuActions() const { return {m_menu->menuAction()}; }

int TStockTakeFrm::PendingScans() const { return m_queue->Pending(); }

void TStockTakeFrm::fillList()
{
    m_takes->clear();
    for (const RStockTake &t : TStockTakeReader().List())
        m_takes->addItem(t.Closed ? t.Title + QStringLiteral(" (已结束)") : t.Title, t.Id);
}

void TStockTakeFrm::ShowStockTake(int id)
{
    TStockTakeReader reader;
    // Id 0 gives an empty record and no expected rows, so the window shows nothing to count.
    m_take = id ? reader.Find(id) : RStockTake();
    m_expected = id ? reader.Expected(id) : std::vector<RStockTakeExpected>();
    // the scans come after the snapshot's last row: reading them never walks the snapshot
    m_lastScanId = m_expected.empty() ? 0 : m_expected.back().ItemId;
    // The matcher is rebuilt from the expected rows and this stock-take's options, restarted at
    // its stored revision and handed to the model.
    m_matcher = std::make_unique<TStockTakeMatcher>(m_expected, m_take.Options);
    m_matcher->Restart(m_take.Revision);
    m_model->SetMatcher(m_matcher.get());
    m_byFactoryCode->setChecked(m_take.Options.FactoryCode);
    m_byMainCode->setChecked(m_take.Options.MainCode);
    const int index = m_takes->findData(id);
    // An id that is not in the list, such as 0, leaves the combo box's selection as it is.
    if (index >= 0)
        m_takes->setCurrentIndex(index);
    m_result->clear();
    // Resets the result line to the window's own colours.
    m_result->setPalette(palette());
    RefreshScans();
    showCounts();
    enableCommands();
}

void TStockTakeFrm::enableCommands()
{
    // Scanning, import, camera, closing, taking back and discarding need an open stock-take;
    // printing only needs one chosen, closed or not.
    const bool open = m_take.Id && !m_take.Closed;
    m_scan->setReadOnly(!open);
    m_importAct->setEnabled(open);
    m_cameraAct->setEnabled(open);
    m_closeAct->setEnabled(open);
    m_takeBackAct->setEnabled(open);
    m_discardAct->setEnabled(open);
    for (QAction *a : m_printActs)
        a->setEnabled(m_take.Id != 0);
    // The clock runs only where the commit follower cannot hear commits; otherwise commits alone
    // drive followScans.
    if (open && !TCommitFollower::Hears())
        m_refresh->start();
    else
        m_refresh->stop();
}

void TStockTakeFrm::RefreshScans()
{
    if (!m_take.Id)
        return;
    TStockTakeReader reader;
    // scans taken back: count again from those left
    const int revision = reader.Revision(m_take.Id);
    if (revision != m_matcher->Revision()) {
        m_matcher->Restart(revision);
        // Zero makes the ScansAfter below read every scan that is left, from the first.
        m_lastScanId = 0;
        m_model->Refresh();
        showCounts();
    }
    std::vector<RStockTakeScan> scans = reader.ScansAfter(m_take.Id, m_lastScanId);
    if (scans.empty())
        return;
    for (RStockTakeScan &s : scans)
        m_matcher->Record(s);
    // The next read starts after the last scan returned here.
    m_lastScanId = scans.back().Id;
    m_model->Refresh();
    showCounts();
}

// A failed read of the others' scans is tried again when they scan next (or at the next tick),
// without a box that would take the scanner's keys.
void TStockTakeFrm::followScans()
{
    // A closed stock-take takes no more scans, so there is nothing to follow.
    if (!m_take.Id || m_take.Closed)
        return;
    try {
        RefreshScans();
    } catch (const std::exception &e) {
        m_result->setText(QStringLiteral("读取其他工作站的扫描失败: ") + QString::fromUtf8(e.what()));
    }
}

void TStockTakeFrm::showCounts()
{
    const TStockTakeMatcher &m = *m_matcher;
    // The all button shows the number of expected rows, not of scans; each filter button shows its
    // matcher count.
    m_filters->button(AllRows)->setText(QStringLiteral("全部 %1").arg(m.Expected().size()));
    for (TScanResult kind : FilterKinds)
        m_filters->button(int(kind))->setText(QStringLiteral("%1 %2").arg(ScanResultCaption(kind)).arg(m.Count(kind)));
}

void TStockTakeFrm::showResult(TScanResult result, const QString &text)
{
    m_lastResult = result;
    QPalette p = palette();
    p.setColor(QPalette::Window, TStockTakeModel::ColorOf(result));
    m_result->setPalette(p);
    // The code shown is cut to 100 characters, while the scan field allows up to 4096.
    m_result->setText(ScanResultCaption(result) + QStringLiteral(": ") + text.left(100));
    m_sounds->Play(result);
}

QString TStockTakeFrm::countingDept() const { return m_dept->currentData().toString(); }

QString TStockTakeFrm::countingPlace() const { return m_place->currentText().trimmed(); }

RStockTakeScan TStockTakeFrm::newScan(const QString &text) const
{
    // The time is now, and the department and place are what the window shows when the code is
    // handled, not when it was typed.
    RStockTakeScan s;
    s.Text = text;
    s.Time = QDateTime::currentDateTime();
    s.DeptId = countingDept();
    s.Place = countingPlace();
    s.Station = station();
    return s;
}

// Stores the scan after every scan stored since the last read (the others' included), matched
// in the order stored, so every workstation counts the same way and the row stored says what
// the window shows. A failure is shown in the result line, not in a box, which would take the
// scanner's next keys; the code stays queued and is tried again.
bool TStockTakeFrm::handleScan(const QString &text)
{
    // Returns true so the queue drops the code instead of retrying it while no open stock-take is
    // shown.
    if (!m_take.Id || m_take.Closed) {
        m_result->setText(QStringLiteral("请先选择或新建一个未结束的盘点单."));
        return true;
    }
    RStockTakeScan scan = newScan(text);
    try {
        TStockTakeStore().AddScan(m_take.Id, scan, *m_matcher, m_lastScanId);
    } catch (const EInformation &e) {
        // closed (or deleted) by another workstation: nothing more is taken
        m_model->Refresh();
        showCounts();
        m_result->setText(e.message());
        // Marking the stock-take closed here makes enableCommands lock the scan field and stop the
        // clock. True drops the code, since nothing more can be stored.
        m_take.Closed = true;
        enableCommands();
        return true;
    } catch (const std::exception &e) {
        // The model and counts are refreshed on failure too, since the matcher may have changed
        // during the attempt.
        m_model->Refresh();
        showCounts();
        m_result->setText(QStringLiteral("扫描没有保存, 稍后重试: ") + QString::fromUtf8(e.what()));
        // False keeps the code first in the queue, to be tried again after RetryMs.
        return false;
    }
    m_model->Refresh();
    showCounts();
    showResult(scan.Result, text);
    // The new scan is the last one the matcher holds; showScan selects and scrolls to its row.
    showScan(int(m_matcher->Scans().size()) - 1);
    return true;
}

void TStockTakeFrm::showScan(int scan)
{
    const int row = m_model->RowOfScan(scan);
    // A scan the model has no row for leaves the selection as it is.
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row, 0);
    m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grid->scrollTo(index);
}

void TStockTakeFrm::NewClick()
{
    CheckRight(Rights::StockTake);
    RStockTake rec;
    if (!TNewStockTakeDlg::Execute(this, rec))
        return;
    const int expected = TStockTakeStore().Open(rec);
    // where the last count was is not where this one starts
    m_dept->setCurrentIndex(0);
    m_place->setCurrentIndex(0);
    // Also clears a place typed into the editable box.
    m_place->setEditText(QString());
    fillList();
    ShowStockTake(rec.Id);
    Inform(QStringLiteral("盘点单 \"%1\" 已建立, 应盘设备 %2 台.").arg(rec.Title).arg(expected));
}

void TStockTakeFrm::ImportClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("导入盘点机文件"), QString(),
                                                      QStringLiteral("盘点机文件 (*.txt *.csv *.dat);;所有文件 (*)"));
    if (!file.isEmpty())
        ImportFile(file);
}

void TStockTakeFrm::ImportFile(const QString &fileName)
{
    // Checked before the file is read, so a file is never read without an open stock-take.
    if (!m_take.Id || m_take.Closed)
        throw EInformation(QStringLiteral("请先选择或新建一个未结束的盘点单."));
    std::vector<RScanLine> lines = TScanFile::Read(fileName, [](qsizetype count) {
        return Confirm(QStringLiteral("盘点机文件有 %1 行, 导入要花一些时间. 要导入吗?").arg(count));
    });
    // the lines without a time of their own were read now, all at once
    const RStockTakeScan now = newScan(QString());
    // Each scan starts as a copy of this one (department, place, station, time), then takes its
    // line's code and, where the line gives them, its own time and place.
    std::vector<RStockTakeScan> scans(lines.size(), now);
    for (size_t i = 0; i < lines.size(); ++i) {
        scans[i].Text = std::move(lines[i].Text);
        if (lines[i].Time.isValid())
            scans[i].Time = lines[i].Time;
        if (!lines[i].Place.isEmpty())
            scans[i].Place = std::move(lines[i].Place);
    }
    // Frees the lines before storing, since their texts have been moved into the scans.
    lines = {};
    {
        // The progress window lives only in this block, so it is gone before the summary box. Its
        // Step result goes back to AddScans at each step.
        TProgress progress(this, QStringLiteral("导入盘点机文件"), QStringLiteral("正在保存扫描..."), QStringLiteral("取消"));
        try {
            TStockTakeStore().AddScans(m_take.Id, scans, *m_matcher, m_lastScanId,
                                       [&progress](qint64 done, qint64 total) { return progress.Step(done, total); });
        } catch (...) {
            // the others' scans may have been read meanwhile
            m_model->Refresh();
            showCounts();
            // After the refresh the error goes on to the caller unchanged.
            throw;
        }
    }
    m_model->Refresh();
    showCounts();
    // One counter per result value, indexed by the result; the summary shows four of them.
    int counts[5] = {};
    for (const RStockTakeScan &s : scans)
        ++counts[int(s.Result)];
    Inform(QStringLiteral("已导入 %1 条: 已盘 %2, 位置不符 %3, 盘盈 %4, 重复 %5.")
               .arg(scans.size())
               .arg(counts[int(TScanResult::Found)])
               .arg(counts[int(TScanResult::Moved)])
               .arg(counts[int(TScanResult::Unknown)])
               .arg(counts[int(TScanResult::Duplicate)]));
}

void TStockTakeFrm::CameraClick()
{
    // Camera codes join the same queue as typed ones and are handled in turn.
    TCameraScanFrm::Execute(this, [this](const QString &code) { m_queue->Add(code); });
}

void TStockTakeFrm::CloseStockTakeClick()
{
    CheckRight(Rights::StockTake);
    if (!m_take.Id || m_take.Closed)
        return;
    if (!Confirm(QStringLiteral("结束盘点后不能再扫描. 确定要结束盘点 \"%1\" 吗?").arg(m_take.Title)))
        return;
    // Queued codes are handled and the others' latest scans read before the stock-take is closed.
    m_queue->Drain();
    RefreshScans();
    TStockTakeStore store;
    store.Close(m_take.Id);
    const int id = m_take.Id;
    fillList();
    // Reloading shows the stock-take as closed and disables the scanning commands.
    ShowStockTake(id);

    const TStockTakeMatcher &m = *m_matcher;
    const std::vector<RFoundElsewhere> moved = m.FoundElsewhere();
    std::vector<int> missing;
    QStringList unknown;
    // Expected rows still in state None are the missing ones, collected by equipment id.
    for (int i = 0; i < int(m.Expected().size()); ++i)
        if (m.State(i) == TScanResult::None)
            missing.push_back(m.Expected()[size_t(i)].EqiId);
    for (const RStockTakeScan &s : m.Scans())
        if (s.Result == TScanResult::Unknown)
            unknown << s.Text.left(100);

    // The stock-take is already closed whatever is chosen here. Moves and status changes each need
    // a right, and moves also need a confirmation.
    if (!moved.empty() && HasRight(Rights::Moves)
        && Confirm(QStringLiteral("有 %1 台设备位置不符. 要为它们登记调拨记录, 并把设备改到盘点到的位置吗?").arg(moved.size())))
        store.PostMoves(moved, QStringLiteral("盘点: ") + m_take.Title);
    if (!missing.empty() && HasRight(Rights::EquipmentEdit)) {
        QStringList choices = PickListItems(PickLists().GetList(OptionList::Conditions));
        choices << QStringLiteral("不修改");
        const int chosen = Choose(MessageBoxes::Kind::Confirmation,
                                  QStringLiteral("有 %1 台设备未盘到. 要把它们的设备状况改为:").arg(missing.size()), choices);
        // The last choice means no change, so only an index below it sets the status; any other
        // answer changes nothing.
        if (chosen >= 0 && chosen < choices.size() - 1)
            store.SetStatus(missing, choices[chosen]);
    }
    if (!unknown.isEmpty()) {
        // At most 30 codes are listed; beyond that the text points to the differences report.
        constexpr int Listed = 30;
        QString text = QStringLiteral("盘盈 %1 个编号 (不在台账或不在盘点范围内), 请跟进:\r\n").arg(unknown.size());
        text += unknown.mid(0, Listed).join(QStringLiteral("\r\n"));
        if (unknown.size() > Listed)
            text += QStringLiteral("\r\n... 全部见盘点差异表.");
        Inform(text);
    }
}

void TStockTakeFrm::TakeBackClick()
{
    CheckRight(Rights::StockTake);
    if (!m_take.Id || m_take.Closed)
        return;
    const QModelIndex current = m_grid->currentIndex();
    const int scan = current.isValid() ? m_model->ScanOfRow(current.row()) : -1;
    // A row with no scan behind it gives a negative index and is refused.
    if (scan < 0)
        throw EInformation(QStringLiteral("请先在表格中选择一条扫描过的记录."));
    // Copied, because ShowStockTake below rebuilds the matcher and its scans.
    const RStockTakeScan s = m_matcher->Scans()[size_t(scan)];
    std::vector<qint64> ids = {s.Id};
    const QString what = QStringLiteral("扫描 \"%1\" (%2, %3)").arg(s.Text.left(100), ScanResultCaption(s.Result), s.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // A positive FileNo marks a scan from an imported file: the user chooses this scan alone,
    // every scan of that file, or nothing.
    if (s.FileNo > 0) {
        std::vector<qint64> file = TStockTakeReader().FileScans(m_take.Id, s.FileNo);
        const int chosen = Choose(MessageBoxes::Kind::Confirmation,
                                  what + QStringLiteral(" 是从盘点机文件导入的. 要撤销:"),
                                  {QStringLiteral("只撤销这一条"), QStringLiteral("撤销这个文件的全部 %1 条").arg(file.size()), QStringLiteral("取消")});
        if (chosen == 1)
            ids = std::move(file);
        else if (chosen != 0)
            return;
    } else if (!Confirm(QStringLiteral("要撤销%1吗?").arg(what))) {
        return;
    }
    // The number actually taken back is shown. ShowStockTake reloads the stock-take, and
    // RefreshScans starts counting over when the revision has changed.
    const int taken = TStockTakeStore().TakeBack(m_take.Id, ids);
    ShowStockTake(m_take.Id);
    m_result->setText(QStringLiteral("已撤销 %1 条扫描.").arg(taken));
}

void TStockTakeFrm::DiscardClick()
{
    CheckRight(Rights::StockTake);
    if (!m_take.Id || m_take.Closed)
        return;
    if (!Confirm(QStringLiteral("要撤销盘点单 \"%1\" 吗? 它的全部扫描都会删除.").arg(m_take.Title)))
        return;
    TStockTakeStore().Discard(m_take.Id);
    fillList();
    // After a discard the first listed stock-take is shown, or none.
    ShowStockTake(m_takes->count() ? m_takes->itemData(0).toInt() : 0);
}

void TStockTakeFrm::PrintClick(int reportGroup)
{
    if (!m_take.Id)
        return;
    // The report is built from the stock-take record and the current matcher's counts, so closed
    // stock-takes print too.
    TProjRep::Print(StockTakeReportData(reportGroup, m_take, *m_matcher), reportGroup, this);
}
