#pragma once
#include <QDialog>
#include <QPushButton>
#include <QWidget>

class QFormLayout;
class QFrame;
class QLineEdit;
class TEnterMovesFocus;

// Behaviour shared by every window of the program: F1 opens the help window on the window's
// topic, and a window without a border can be resized from its edges. A window class derives
// from its Qt base and from TaFrm, passing itself to the constructor.
class TaFrm {
public:
    virtual ~TaFrm();
    TaFrm(const TaFrm &) = delete;
    TaFrm &operator=(const TaFrm &) = delete;

    // Opens the help window on Topic; an empty Topic means this window's own topic.
    virtual void ShowHelp(const QString &topic = QString());
    // The window's name without its last three characters ("EqiListFrm" gives "EqiList").
    // A window without a name is named after its class without the leading "T".
    QString HelpTopic() const;
    static QString TopicOfName(const QString &windowName);
    // The sizing edges a point of a window without border stands for; none in the middle.
    static Qt::Edges BorderHit(const QPoint &pos, const QSize &size);

protected:
    explicit TaFrm(QWidget *form);
    QWidget *Form() const { return m_form; }

private:
    QWidget *m_form;
};

// Modal dialog with OK, Cancel and Help below a line. Descendants put their controls into
// Body() and validate in CanClose(). Enter moves to the next input field (Shift+Enter to the
// previous one), Ctrl+Enter presses OK, Esc cancels.
class TADlgFrm : public QDialog, public TaFrm {
    Q_OBJECT
public:
    explicit TADlgFrm(QWidget *parent = nullptr);

    QPushButton *OkBtn1() const { return m_ok; }
    QPushButton *CancelBtn1() const { return m_cancel; }
    QPushButton *HelpBtn1() const { return m_help; }
    QFrame *BgBevel1() const { return m_bevel; }
    TEnterMovesFocus *EnterMovesFocus() const { return m_enter; }

    // Closes with OK only when CanClose() agrees.
    void accept() override;

protected:
    QWidget *Body() const { return m_body; }
    // Called when OK is chosen; a descendant that refuses shows its message, puts the focus
    // on the offending field and returns false.
    virtual bool CanClose() { return true; }
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *m_body;
    QFrame *m_bevel;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QPushButton *m_help;
    TEnterMovesFocus *m_enter;
};

// Modal information window with Close and Help below a line; Esc closes it.
class TAInfoDlgFrm : public QDialog, public TaFrm {
    Q_OBJECT
public:
    explicit TAInfoDlgFrm(QWidget *parent = nullptr);

    QPushButton *CloseBtn1() const { return m_close; }
    QPushButton *HelpBtn1() const { return m_help; }
    QFrame *BgBevel1() const { return m_bevel; }

protected:
    QWidget *Body() const { return m_body; }

private:
    QWidget *m_body;
    QFrame *m_bevel;
    QPushButton *m_close;
    QPushButton *m_help;
};

// A list window shown inside the main window; it is freed when it closes. activated() is
// emitted whenever it becomes the active window (or active MDI child).
class TBasicFrm : public QWidget, public TaFrm {
    Q_OBJECT
public:
    explicit TBasicFrm(QWidget *parent = nullptr);
    // The menus of the view in front. Inside the main window they are shown in its menu bar
    // while the window is the active one, and the window does not show them itself.
    virtual QList<QAction *> MenuActions() const { return {}; }
    bool MenusMerged() const;
    // Closes the window; inside the main window its frame goes with it, and the window below
    // comes to the front.
    void CloseWindow();

Q_SIGNALS:
    void activated();
    // MenuActions() or MenusMerged() changed.
    void menusChanged();

protected:
    bool event(QEvent *event) override;

private:
    void watchSubWindow();
    QMetaObject::Connection m_subWindowState;
};

// Adds a row "caption: field" to a form layout; the caption label is the field's buddy, so
// Alt+letter reaches it and screen readers announce the field by its caption.
void AddLabeledRow(QFormLayout *form, const QString &caption, QWidget *field);
QLineEdit *AddLabeledEdit(QFormLayout *form, const QString &caption, const QString &objectName);
// Masks the field's text with "*".
void MaskPassword(QLineEdit *edit);
