#pragma once
#include "widgets/forms.h"

#include <QString>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// The base of the two windows that send text to the maker: "保存到文件..." keeps the text
// when it cannot be sent, and the post runs on OK with the wait cursor while Cancel can still
// stop it.
class TSupportDlg : public TADlgFrm {
    Q_OBJECT
public:
    explicit TSupportDlg(QWidget *parent = nullptr);

    QPushButton *btnSaveToFile() const { return m_save; }
    // The text that is posted, lines ended by CR LF.
    virtual QString Text() const = 0;
    void SaveToFileClick();

protected:
    // Posts Text() as the form field "Data"; on success shows SuccessText and returns true, on
    // failure shows the server's reply or the failure message and returns false.
    bool Send(bool asInfoBox, const QString &successText);
    // Adds "保存到文件..." beside the dialog's own buttons.
    void addSaveButton();

private:
    QPushButton *m_save = nullptr;
};

// "错误与缺陷报告": the report of one error, editable before it is sent.
class TBuggerFrm : public TSupportDlg {
    Q_OBJECT
public:
    TBuggerFrm(const QString &message, const QString &className, QWidget *parent = nullptr);

    // The 26 lines the report starts with.
    static QStringList ReportLines(const QString &message, const QString &className, const QString &activeForm,
                                   const QString &activeControl, const QDateTime &when);
    // Shows the window for one error, modally.
    static void Report(const QString &message, const QString &className);

    QPlainTextEdit *memReport() const { return m_memo; }
    QString Text() const override;

protected:
    bool CanClose() override;

private:
    QPlainTextEdit *m_memo;
};

// "用户反馈表": the user's opinion and contact details.
class TFeedbackFrm : public TSupportDlg {
    Q_OBJECT
public:
    explicit TFeedbackFrm(QWidget *parent = nullptr);

    struct TContact {
        QString Company, Address, Zip, Linkman, LinkTel, Email;
    };
    // The posted text: the contact block with labels right-aligned to 15 characters, then the
    // opinion between two rules, every line ended by CR LF.
    static QString ComposeText(const TContact &contact, const QString &opinion);
    // The help menu's command and the close step.
    static void Execute(QWidget *parent);

    QPlainTextEdit *memOpinion() const { return m_opinion; }
    QLineEdit *edtCompany() const { return m_company; }
    QLineEdit *edtAddress() const { return m_address; }
    QLineEdit *edtZip() const { return m_zip; }
    QLineEdit *edtLinkman() const { return m_linkman; }
    QLineEdit *edtLinkTel() const { return m_tel; }
    QLineEdit *edtEmail() const { return m_email; }
    QCheckBox *chkShowOnExit() const { return m_showOnExit; }
    QString Text() const override;

protected:
    bool CanClose() override;

private:
    QPlainTextEdit *m_opinion;
    QLineEdit *m_company;
    QLineEdit *m_address;
    QLineEdit *m_zip;
    QLineEdit *m_linkman;
    QLineEdit *m_tel;
    QLineEdit *m_email;
    QCheckBox *m_showOnExit;
};
