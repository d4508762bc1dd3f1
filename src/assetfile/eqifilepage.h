#pragma once
#include "assetfilesets.h"
#include "gridpage.h"

#include "widgets/forms.h"

class QLineEdit;

// "文件属性": title and note of one document of an equipment; a new one stores the chosen
// file's bytes on OK, under a progress dialog that can cancel it.
class TEqiFileEditFrm : public TADlgFrm {
    Q_OBJECT
public:
    // A new document of the file, or (fileName empty) the stored one's title and note.
    TEqiFileEditFrm(const REqiFile &rec, const QString &fileName, QWidget *parent = nullptr);
    const REqiFile &Record() const { return m_rec; }

protected:
    bool CanClose() override;

private:
    bool store();
    REqiFile m_rec;
    QString m_fileName;
    QLineEdit *m_title, *m_note;
};

// "文件": the documents of the equipment (manuals, invoices, certificates), its own and those
// it shares with other equipment; opened and saved out as the document library does. Right
// 105 for every change.
class TEqiFilePage : public TGridPage {
    Q_OBJECT
public:
    static constexpr int LayoutKey = 105;
    explicit TEqiFilePage(QWidget *parent = nullptr);
    TEqiFileSet &Set() { return m_set; }

    // A new document from the file, after its title is confirmed.
    void AddFile(const QString &fileName);
    // Lets the equipment of the code share the current document.
    void ShareWith(const QString &code);
    void OpenClick();
    void SaveAs(const QString &fileName);

protected:
    void OpenRows(int eqiId) override { m_set.OpenFor(eqiId); }
    void AddRow() override;
    void EditRow() override;
    void DeleteRow() override;

private:
    TEqiFileSet m_set;
};
