#pragma once
#include "doc.h"

#include "widgets/forms.h"

class QLineEdit;
class QListWidget;
class QMenu;

// Copies a stored file's bytes under a progress dialog the user may cancel; false when he did,
// and then the copy has left nothing behind.
bool CopyWithProgress(QWidget *parent, const QString &label, const std::function<void(const TBlobProgress &)> &copy);

// "文档属性": title and description of one document; on OK it is stored.
class TDocEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    // Id above 0 loads that document; -1 edits a new one.
    explicit TDocEditorFrm(int id, QWidget *parent = nullptr);

    // The open dialog of an addition; false when cancelled. The chosen file's bytes are
    // stored on OK, under a progress dialog that can cancel the addition.
    bool ChooseFile();
    TDoc &Doc() { return m_doc; }
    QLineEdit *edtTitle() const { return m_title; }
    QLineEdit *edtNote() const { return m_note; }

protected:
    bool CanClose() override;

private:
    // Stores the document with the entries; true when it went in whole.
    bool store();
    TDoc m_doc;
    QLineEdit *m_title;
    QLineEdit *m_note;
};

// "文档管理器": adds, changes, deletes, opens and exports the documents of the library.
class TDocsFrm : public TAInfoDlgFrm {
    Q_OBJECT
public:
    explicit TDocsFrm(QWidget *parent = nullptr);

    // The main window's command; the documents menu is rebuilt afterwards by the caller.
    static void Execute(QWidget *parent);
    // One item per document, in the order they were added, that opens it.
    static void FillMenu(QMenu *menu, QWidget *parent);

    QListWidget *ListBox1() const { return m_list; }
    void LoadList();
    void AddClick();
    void EditClick();
    void DeleteClick();
    void OpenClick();
    void SaveAsClick();

private:
    // The selected document loaded; false with the message when nothing is selected.
    bool loadSelected(TDoc &doc);

    QListWidget *m_list;
};
