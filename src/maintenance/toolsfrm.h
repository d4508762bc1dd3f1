#pragma once
#include "link.h"

#include "widgets/forms.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QRadioButton;

// "工具属性": one link of the tools menu; on OK it is stored.
class TToolEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    // A negative Id edits a new web link.
    explicit TToolEditorFrm(int id, QWidget *parent = nullptr);

    TLink &Link() { return m_link; }
    QLineEdit *edtTitle() const { return m_title; }
    QRadioButton *rbWeb() const { return m_web; }
    QRadioButton *rbFile() const { return m_file; }
    QLineEdit *edtUrl() const { return m_url; }
    QLineEdit *edtFile() const { return m_fileEdit; }
    QPushButton *btnBrowse() const { return m_browse; }
    QLineEdit *edtNote() const { return m_note; }

    // The kind switch: enables the fields of the chosen kind and greys the other.
    void SetWebLink(bool web);
    void BrowseClick();
    // The problems of the fields, in the order the message lists them.
    QStringList Problems() const;

protected:
    bool CanClose() override;

private:
    // Stores the link with the entries.
    bool store();
    TLink m_link;
    QLineEdit *m_title;
    QRadioButton *m_web;
    QRadioButton *m_file;
    QLineEdit *m_url;
    QLineEdit *m_fileEdit;
    QPushButton *m_browse;
    QLineEdit *m_note;
};

// "工具菜单设置": creates, edits and deletes the links of the tools menu.
class TToolsFrm : public TAInfoDlgFrm {
    Q_OBJECT
public:
    explicit TToolsFrm(QWidget *parent = nullptr);

    // The main window's command; the tools menu is rebuilt afterwards by the caller.
    static void Execute(QWidget *parent);
    // One item per link, in the order they were created, that runs it.
    static void FillMenu(QMenu *menu, QWidget *parent);

    QListWidget *ListBox1() const { return m_list; }
    void LoadList();
    void NewClick();
    void PropertiesClick();
    void DeleteClick();

private:
    QListWidget *m_list;
};
