#pragma once
#include "pictureimport.h"

#include "widgets/forms.h"

class QLabel;
class QTableWidget;

// "导入图片": chooses a folder or a zip file of pictures named by equipment code, shows which
// files match which equipment, which do not, and which equipment has pictures already, and
// stores the matched ones in one go under a progress that can cancel. Right 113.
class TPictureImportFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TPictureImportFrm(QWidget *parent = nullptr);
    static void Execute(QWidget *parent);

    void ShowFolder(const QString &folder);
    void ShowZip(const QString &zipFile);
    QTableWidget *Table() const { return m_table; }
    QLabel *SummaryLabel() const { return m_summary; }
    int StoredCount() const { return m_stored; }

protected:
    bool CanClose() override;

private:
    void fill();

    TPictureImport m_import;
    QTableWidget *m_table;
    QLabel *m_summary;
    int m_stored = 0;
};
