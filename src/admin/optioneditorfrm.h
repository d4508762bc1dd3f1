#pragma once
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
// per line. The text goes into the option cache when it loses the focus.
class TPickListFra : public QWidget {
    Q_OBJECT
public:
    TPickListFra(const TOptionCaptions &captions, QWidget *parent = nullptr);
    // Puts the text shown into the option cache.
    void Store();
    QListWidget *Names() const { return m_names; }
    QPlainTextEdit *ListText() const { return m_text; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showList();
    QListWidget *m_names;
    QPlainTextEdit *m_text;
    int m_position = -1;
};

// Page of the caption customisation: one edit per customisable caption on three tabs. Every
// edit goes into the option cache when the focus leaves the page.
class TOptionsOtherFra : public QWidget {
    Q_OBJECT
public:
    TOptionsOtherFra(const TOptionCaptions &captions, QWidget *parent = nullptr);
    ~TOptionsOtherFra() override;
    // Puts all the captions shown into the option cache.
    void Store();
    QLineEdit *CaptionEdit(int position) const;

private:
    QList<QPair<int, QLineEdit *>> m_edits;
    QMetaObject::Connection m_focusWatch;
};

// The options window: the drop-down lists and the caption customisation. OK saves the option
// lists and refreshes the six class captions; Cancel writes nothing to the table.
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
    QTreeWidget *m_tree;
    QStackedWidget *m_stack;
    TPickListFra *m_pickLists;
    TOptionsOtherFra *m_others;
    bool m_captionsVisited = false;
};
