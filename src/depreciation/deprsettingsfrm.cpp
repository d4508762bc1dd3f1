/*
 * A dialog that edits the depreciation defaults of each finance category in a four-column grid,
 * with an import of per-equipment terms. Fill builds one row per category that has stored defaults
 * or is used by an equipment. Save reads and checks every row before writing, then deletes cleared
 * categories and saves the rest in one transaction. ImportTerms reads and checks the file first,
 * asks for confirmation, and only then stores with a progress window that has a cancel button.
 * Save and import each check the depreciation right themselves.
 */
#include "deprsettingsfrm.h"

#include "deprimport.h"
#include "depreciationledger.h"
#include "depreciationstore.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "ledger/importtable.h"
#include "widgets/progress.h"
#include "widgets/commandroute.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

TDeprSettingsFrm::TDeprSettingsFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DeprSettingsFrm"));
    setWindowTitle(QStringLiteral("折旧设置"));
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("gridClasses"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("财务类别"), QStringLiteral("折旧方法"), QStringLiteral("净残值率(%)"), QStringLiteral("折旧年限(月)")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("保存(&S)"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("OkBtn1"));
    QPushButton *close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    QPushButton *import = buttons->addButton(QStringLiteral("导入设备折旧条件(&I)..."), QDialogButtonBox::ActionRole);
    import->setObjectName(QStringLiteral("btnImport"));
    import->setToolTip(TDeprTermsImport::Titles().join(QStringLiteral(", ")));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(buttons);
    resize(640, 420);
    TCommandRoute::Connect(save, &QPushButton::clicked, this, [this] {
        // accept runs only when Save returns, so a row that fails its check throws and leaves the
        // dialog open with the grid as typed.
        Save();
        accept();
    });
    TCommandRoute::Connect(close, &QPushButton::clicked, this, &QDialog::reject);
    TCommandRoute::Connect(import, &QPushButton::clicked, this, [this] {
        // Checked before the file dialog, so an operator without the right is stopped before
        // picking a file.
        CurrentOperator().CheckRight(Rights::Depreciation);
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("导入设备折旧条件"), QString(),
                                                          QStringLiteral("Excel 或 CSV 文件 (*.xlsx *.csv *.txt);;所有文件 (*)"));
        if (!file.isEmpty())
            ImportTerms(file);
    });
    Fill();
}

void TDeprSettingsFrm::Fill()
{
    TDepreciationLedger::RequireTables(Database());
    TDeprTermsBook book;
    book.Load(Database());
    // Stored categories come first, then those the equipment use that have none; the list is
    // de-duplicated and sorted.
    QStringList types = book.Classes().keys();
    for (const QString &t : TDeprTermsBook::FinanceTypesInUse(Database()))
        if (!types.contains(t))
            types << t;
    types.sort();
    m_grid->setRowCount(int(types.size()));
    for (int row = 0; row < types.size(); ++row) {
        // A category with nothing stored shows as no method, with empty rate and life.
        const RDeprClass c = book.Classes().value(types[row], RDeprClass{types[row], DeprMethod::None, 0, 0});
        auto *type = new QTableWidgetItem(types[row]);
        type->setFlags(type->flags() & ~Qt::ItemIsEditable);
        m_grid->setItem(row, 0, type);
        auto *method = new QComboBox(m_grid);
        method->addItems(DeprMethod::Names());
        // The stored method number is the combo index; clamping keeps an out-of-range value from
        // the database within the list.
        method->setCurrentIndex(std::clamp(c.Method, 0, int(DeprMethod::Names().size()) - 1));
        m_grid->setCellWidget(row, 1, method);
        const bool known = book.Classes().contains(types[row]);
        m_grid->setItem(row, 2, new QTableWidgetItem(known ? QString::number(c.ResidualRate) : QString()));
        m_grid->setItem(row, 3, new QTableWidgetItem(known && c.LifeMonths > 0 ? QString::number(c.LifeMonths) : QString()));
    }
}

void TDeprSettingsFrm::Save()
{
    CurrentOperator().CheckRight(Rights::Depreciation);
    QList<RDeprClass> rows;
    QStringList cleared;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        RDeprClass c{m_grid->item(row, 0)->text(), DeprMethod::None, 0, 0};
        c.Method = qobject_cast<QComboBox *>(m_grid->cellWidget(row, 1))->currentIndex();
        const QString rate = m_grid->item(row, 2) ? m_grid->item(row, 2)->text().trimmed() : QString();
        const QString life = m_grid->item(row, 3) ? m_grid->item(row, 3)->text().trimmed() : QString();
        bool rateOk = true, lifeOk = true;
        // ReadPlainNumber takes only digits and one point, so "5" and "2.5" pass, while "-1" or
        // "5%" are refused.
        rateOk = rate.isEmpty() || TDeprTermsBook::ReadPlainNumber(rate, c.ResidualRate);
        // toInt accepts a sign, so "-12" parses and is caught by the check below.
        c.LifeMonths = life.isEmpty() ? 0 : life.toInt(&lifeOk);
        if (!rateOk || c.ResidualRate < 0 || c.ResidualRate >= 100)
            throw EInformation(QStringLiteral("%1 的净残值率 \"%2\" 应是 0 到 100 之间的数.").arg(c.FinanceType, rate));
        if (!lifeOk || c.LifeMonths < 0)
            throw EInformation(QStringLiteral("%1 的折旧年限 \"%2\" 应是月数.").arg(c.FinanceType, life));
        // Only a row with no method and both cells empty removes the category; a method with empty
        // cells is saved with rate and life 0.
        if (c.Method == DeprMethod::None && rate.isEmpty() && life.isEmpty())
            cleared << c.FinanceType;
        else
            rows << c;
    }
    // Every row was checked above, so a bad entry throws before anything is written; the deletes
    // and saves are committed together.
    TTransaction t(Database());
    TDepreciationStore store(Database());
    for (const QString &type : cleared)
        store.DeleteClass(type);
    for (const RDeprClass &c : rows)
        store.SaveClass(c);
    t.Commit();
}

void TDeprSettingsFrm::ImportTerms(const QString &fileName)
{
    CurrentOperator().CheckRight(Rights::Depreciation);
    TDeprTermsImport import(Database());
    // Read throws on wrong lines before the user is asked anything.
    const QList<REqiDepr> terms = import.Read(ReadImportFile(fileName));
    if (!Confirm(QStringLiteral("将写入 %1 台设备的折旧条件, 继续吗?").arg(terms.size())))
        return;
    TProgress progress(this, QStringLiteral("导入设备折旧条件"), QStringLiteral("正在写入设备的折旧条件..."), QStringLiteral("取消"));
    import.Store(terms, [&](qint64 done, qint64 total) { return progress.Step(done, total); });
    Inform(QStringLiteral("已导入 %1 台设备的折旧条件.").arg(terms.size()));
}
