#pragma once
#include "options.h"
#include "widgets/forms.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QStackedWidget;
class QTreeWidget;

// The field captions the options window shows and refreshes, addressed by option position.
// The equipment layer, which owns the caption table, provides them.
class TOptionCaptions {
public:
    virtual ~TOptionCaptions() = default;
    virtual QString Caption(int position) const = 0;
    virtual void SetCaption(int position, const QString &caption) = 0;
};

// Page of the drop-down lists: a list of list names and the selected list's text, one entry
// per line. The text goes into the window's copy of the option lists when it loses the focus.
class TPickListFra : public QWidget {
    Q_OBJECT
public:
    TPickListFra(const TOptionCaptions &captions, TOptions &lists, QWidget *parent = nullptr);
    // Puts the text shown into the window's copy of the option lists.
    void Store();
    QListWidget *Names() const { return m_names; }
    QPlainTextEdit *ListText() const { return m_text; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showList();
    TOptions &m_lists;
    QListWidget *m_names;
    QPlainTextEdit *m_text;
    int m_position = -1;
};

// Page of the caption customisation: one edit per customisable caption on three tabs. Every
// edit goes into the window's copy of the option lists when the focus leaves the page.
class TOptionsOtherFra : public QWidget {
    Q_OBJECT
public:
    TOptionsOtherFra(const TOptionCaptions &captions, TOptions &lists, QWidget *parent = nullptr);
    ~TOptionsOtherFra() override;
    // Puts all the captions shown into the window's copy of the option lists.
    void Store();
    QLineEdit *CaptionEdit(int position) const;
    // The option positions of the captions the page edits.
    QList<int> Positions() const;

private:
    TOptions &m_lists;
    QList<QPair<int, QLineEdit *>> m_edits;
    QMetaObject::Connection m_focusWatch;
};

// The options window: the drop-down lists and the caption customisation, edited in a copy of the
// option lists. OK saves the copy, reads the process-wide option lists again and refreshes every
// caption from the saved rows; Cancel changes nothing anywhere.
class TOptionEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    TOptionEditorFrm(TOptionCaptions &captions, QWidget *parent = nullptr);
    static bool Execute(TOptionCaptions &captions, QWidget *parent);

    QTreeWidget *Pages() const { return m_tree; }
    TPickListFra *PickListPage() const { return m_pickLists; }
    TOptionsOtherFra *CaptionPage() const { return m_others; }

protected:
    // Saves; a failing save reaches the application's error handler and the window stays open.
    bool CanClose() override;

private:
    TOptionCaptions &m_captions;
    TOptions m_lists;
    QTreeWidget *m_tree;
    QStackedWidget *m_stack;
    TPickListFra *m_pickLists;
    TOptionsOtherFra *m_others;
    bool m_captionsVisited = false;
};
