/*
 * A dialog for the bulk import: a button chooses a folder or a zip file, ShowFolder or ShowZip
 * scans it through m_import, and fill lists each file with its equipment and result. The import
 * button is enabled only while something matches; pressing it runs CanClose, which stores under a
 * progress and lets the dialog close only when storing finished.
 */
#include "pictureimportfrm.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "ledger/equipmentlookup.h"
#include "maintenance/itemlist.h"
#include "widgets/commandroute.h"
#include "widgets/progress.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TPictureImportFrm::TPictureImportFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("PictureImportFrm"));
    setWindowTitle(QStringLiteral("导入图片"));
    auto *layout = new QVBoxLayout(Body());
    layout->addWidget(new QLabel(QStringLiteral("图片文件以设备编号命名, 如 E0001.jpg; 同一设备的其他图片如 E0001-2.jpg.")));
    auto *buttons = new QHBoxLayout;
    AddCommandButton(buttons, QStringLiteral("选择文件夹..."), QStringLiteral("btnFolder"), [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("选择图片所在的文件夹"));
        // An empty name means the choice was cancelled, and nothing is scanned.
        if (!folder.isEmpty())
            ShowFolder(folder);
    });
    AddCommandButton(buttons, QStringLiteral("选择压缩文件..."), QStringLiteral("btnZip"), [this] {
        const QString zip = QFileDialog::getOpenFileName(this, QStringLiteral("选择图片的压缩文件"), QString(), QStringLiteral("zip 压缩文件 (*.zip)"));
        if (!zip.isEmpty())
            ShowZip(zip);
    });
    buttons->addStretch();
    layout->addLayout(buttons);
    // Four columns, filled by fill: file, code, equipment name and result.
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("tblFiles"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("文件"), QStringLiteral("设备编号"), QStringLiteral("设备名称"), QStringLiteral("结果")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table, 1);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    OkBtn1()->setText(QStringLiteral("导入"));
    // Stays disabled until a scan finds a matched file.
    OkBtn1()->setEnabled(false);
    resize(640, 480);
}

void TPictureImportFrm::Execute(QWidget *parent)
{
    // Checked before the dialog is built, so an operator without the right never sees it.
    CurrentOperator().CheckRight(Rights::PictureAdd);
    TPictureImportFrm frm(parent);
    if (frm.exec() == QDialog::Accepted)
        InfoBox(QStringLiteral("已导入 %1 张图片.").arg(frm.StoredCount()));
}

void TPictureImportFrm::ShowFolder(const QString &folder)
{
    m_import.ScanFolder(folder);
    fill();
}

void TPictureImportFrm::ShowZip(const QString &zipFile)
{
    m_import.ScanZip(zipFile);
    fill();
}

void TPictureImportFrm::fill()
{
    const QList<RImportFile> &files = m_import.Files();
    // Rows rebuilt on each scan; setRowCount drops the rows of a previous scan that had more
    // files.
    m_table->setRowCount(int(files.size()));
    for (int row = 0; row < files.size(); ++row) {
        const RImportFile &f = files[row];
        QString result;
        switch (f.Status) {
        case RImportFile::TStatus::Matched:
            result = f.Existing > 0 ? QStringLiteral("导入 (设备已有 %1 张图片)").arg(f.Existing) : QStringLiteral("导入");
            break;
        case RImportFile::TStatus::NoEquipment: result = TEquipmentLookup::NotFound + QStringLiteral(", 不导入"); break;
        case RImportFile::TStatus::NotImage:
            // Format is set only when head's bytes named a picture kind with no reader here.
            result = f.Format.isEmpty() ? QStringLiteral("不是图片文件, 不导入")
                                        : QStringLiteral("%1 格式的图片, 本机不能读出这种格式, 不导入; 请先转换为 JPEG 或 PNG").arg(f.Format);
            break;
        }
        const QStringList cells{f.Name, f.Code, f.EqiName, result};
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    m_table->resizeColumnsToContents();
    m_summary->setText(m_import.Summary());
    // Evaluated again after each scan, so a scan with no match disables importing.
    OkBtn1()->setEnabled(m_import.MatchedCount() > 0);
}

bool TPictureImportFrm::CanClose()
{
    // Set only after Store returned, so the dialog closes only when every matched file was stored.
    bool stored = false;
    TCommandRoute::RunCommand([this, &stored] {
        TProgress progress(this, QStringLiteral("请稍候"), QStringLiteral("正在导入图片..."), QStringLiteral("取消"));
        try {
            // progress.Step's answer goes back to Store; false cancels it with EAbort.
            m_stored = int(m_import.Store([&progress](qint64 done, qint64 total) { return progress.Step(done, total); }).size());
            stored = true;
        } catch (const EAbort &) {
            // cancelled: nothing was stored and the list stays for another try
        }
    });
    return stored;
}
