/*
 * Supplies the common window machinery. TaFrm attaches a FrameworkFilter to each window built with
 * it; the filter opens the help on an unused F1 and, for a frameless top-level window, shows
 * sizing cursors and starts a system resize from the edges BorderHit reports. TADlgFrm and
 * TAInfoDlgFrm build a body widget, a sunken line and a right-aligned button row, and route their
 * buttons through TCommandRoute. TBasicFrm tracks whether it sits in an MDI sub-window in order to
 * report activation and menu changes.
 */
#include "forms.h"

#include "commandroute.h"
#include "helpviewer.h"
#include "inputfilters.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {

// Sees the keys and mouse events of a framework window after its controls had their turn:
// an F1 that no control used reaches the window and opens its help.
class FrameworkFilter : public QObject {
public:
    // Parented to the form, so it is deleted with it; m_owner is the TaFrm side of that same
    // object and lives as long.
    FrameworkFilter(QWidget *form, TaFrm *owner) : QObject(form), m_form(form), m_owner(owner)
    {
        form->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_form)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // Only a bare F1 opens the help, and returning true stops it from going further.
            if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
                m_owner->ShowHelp();
                return true;
            }
            return false;
        }
        case QEvent::MouseMove:
            // Hover only: while a button is held the cursor is left as it is.
            if (frameless() && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
                updateCursor(static_cast<QMouseEvent *>(event)->position().toPoint());
            return false;
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (!frameless() || mouse->button() != Qt::LeftButton)
                return false;
            const Qt::Edges edges = TaFrm::BorderHit(mouse->position().toPoint(), m_form->size());
            // Outside the edges, or with no native window to resize, the press goes on to the form
            // as usual.
            if (!edges || !m_form->windowHandle())
                return false;
            m_form->windowHandle()->startSystemResize(edges);
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Edge handling applies only to a top-level window without a frame; a frameless child widget
    // is left alone.
    bool frameless() const { return m_form->isWindow() && m_form->windowFlags().testFlag(Qt::FramelessWindowHint); }

    void updateCursor(const QPoint &pos)
    {
        const Qt::Edges e = TaFrm::BorderHit(pos, m_form->size());
        if (!e) {
            m_form->unsetCursor();
            return;
        }
        const bool left = e & Qt::LeftEdge, right = e & Qt::RightEdge, top = e & Qt::TopEdge, bottom = e & Qt::BottomEdge;
        // Corners get diagonal cursors (top-left with bottom-right, top-right with bottom-left);
        // single sides get the horizontal or vertical one.
        if ((left && top) || (right && bottom))
            m_form->setCursor(Qt::SizeFDiagCursor);
        else if ((right && top) || (left && bottom))
            m_form->setCursor(Qt::SizeBDiagCursor);
        else if (left || right)
            m_form->setCursor(Qt::SizeHorCursor);
        else
            m_form->setCursor(Qt::SizeVerCursor);
    }

    QWidget *m_form;
    TaFrm *m_owner;
};

QFrame *makeBevel(QWidget *parent)
{
    auto *bevel = new QFrame(parent);
    bevel->setObjectName(QStringLiteral("BgBevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    return bevel;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Body on top, the line, then the buttons aligned to the bottom right.
void layOut(QDialog *dialog, QWidget *body, QFrame *bevel, const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    // The stretch before the buttons pushes them to the right, while the body's stretch factor 1
    // below takes all spare height.
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    auto *outer = new QVBoxLayout(dialog);
    outer->addWidget(body, 1);
    outer->addWidget(bevel);
    outer->addLayout(row);
}

} // namespace

// ---- TaFrm -----------------------------------------------------------------------------------

TaFrm::TaFrm(QWidget *form) : m_form(form) { new FrameworkFilter(form, this); }

TaFrm::~TaFrm() = default;

// Drops the last three characters; std::max keeps the count from going negative, so a name of
// three or fewer characters, such as "Ab", gives an empty topic.
QString TaFrm::TopicOfName(const QString &windowName) { return windowName.left(std::max<qsizetype>(0, windowName.size() - 3)); }

QString TaFrm::HelpTopic() const
{
    QString name = m_form->objectName();
    if (name.isEmpty()) {
        // With no object name the class name stands in, minus a leading T: a class TEqiListFrm
        // gives EqiListFrm, then EqiList.
        name = QString::fromLatin1(m_form->metaObject()->className());
        if (name.startsWith(QLatin1Char('T')))
            name.remove(0, 1);
    }
    return TopicOfName(name);
}

// An empty topic falls back to HelpTopic(), and the help window is tied to this form.
void TaFrm::ShowHelp(const QString &topic) { ShowHelpTopic(topic.isEmpty() ? HelpTopic() : topic, m_form); }

// Corners are checked first with a 10-pixel zone, then the sides with 5 pixels. For a 200×100
// window, (197, 3) gives TopEdge|RightEdge, (100, 97) gives BottomEdge and (100, 50) gives none.
Qt::Edges TaFrm::BorderHit(const QPoint &pos, const QSize &size)
{
    const int x = pos.x(), y = pos.y(), w = size.width(), h = size.height();
    if (x <= 9 && y <= 9)
        return Qt::TopEdge | Qt::LeftEdge;
    if (x > w - 10 && y < 10)
        return Qt::TopEdge | Qt::RightEdge;
    if (x > w - 10 && y > h - 10)
        return Qt::BottomEdge | Qt::RightEdge;
    if (x < 10 && y > h - 10)
        return Qt::BottomEdge | Qt::LeftEdge;
    if (x <= 4)
        return Qt::LeftEdge;
    if (y <= 4)
        return Qt::TopEdge;
    if (x > w - 5)
        return Qt::RightEdge;
    if (y > h - 5)
        return Qt::BottomEdge;
    return {};
}

// ---- TADlgFrm --------------------------------------------------------------------------------

TADlgFrm::TADlgFrm(QWidget *parent)
    : QDialog(parent), TaFrm(this), m_body(new QWidget(this)), m_bevel(makeBevel(this)),
      m_ok(makeButton(this, "OkBtn1", QStringLiteral("确定(&O)"))), m_cancel(makeButton(this, "CancelBtn1", QStringLiteral("取消"))),
      m_help(makeButton(this, "HelpBtn1", QStringLiteral("帮助")))
{
    // The buttons go through TCommandRoute, so a failure in accept or CanClose is shown to the
    // user rather than left to the event loop.
    m_body->setObjectName(QStringLiteral("Body"));
    layOut(this, m_body, m_bevel, {m_ok, m_cancel, m_help});
    TCommandRoute::Connect(m_ok, &QPushButton::clicked, this, &TADlgFrm::accept);
    TCommandRoute::Connect(m_cancel, &QPushButton::clicked, this, &TADlgFrm::reject);
    TCommandRoute::Connect(m_help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // Enter belongs to the input fields: multi-line editors keep it as a line break, a field
    // passes it on to the dialog, and a push button with the focus is pressed by it (QDialog).
    m_enter = new TEnterMovesFocus(this);
}

void TADlgFrm::accept()
{
    // A refusing CanClose leaves the dialog open; both OK's click and Ctrl+Enter, which clicks OK,
    // pass this check.
    if (CanClose())
        QDialog::accept();
}

void TADlgFrm::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Enter is consumed even when OK is disabled, so it never reaches QDialog's own Enter
    // handling.
    if (IsEnterKey(event) && event->modifiers().testFlag(Qt::ControlModifier)) {
        if (m_ok->isEnabled())
            m_ok->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- TAInfoDlgFrm ----------------------------------------------------------------------------

TAInfoDlgFrm::TAInfoDlgFrm(QWidget *parent)
    : QDialog(parent), TaFrm(this), m_body(new QWidget(this)), m_bevel(makeBevel(this)),
      m_close(makeButton(this, "CloseBtn1", QStringLiteral("关闭"))), m_help(makeButton(this, "HelpBtn1", QStringLiteral("帮助")))
{
    m_body->setObjectName(QStringLiteral("Body"));
    layOut(this, m_body, m_bevel, {m_close, m_help});
    TCommandRoute::Connect(m_close, &QPushButton::clicked, this, &TAInfoDlgFrm::reject);
    TCommandRoute::Connect(m_help, &QPushButton::clicked, this, [this] { ShowHelp(); });
}

// ---- TBasicFrm -------------------------------------------------------------------------------

TBasicFrm::TBasicFrm(QWidget *parent) : QWidget(parent), TaFrm(this)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // A parent set while QWidget is being constructed cannot reach this class's event(), so a
    // parent given to the constructor is watched here.
    watchSubWindow();
}

// True only when the direct parent is an MDI sub-window, that is, when the window sits inside the
// main window's area.
bool TBasicFrm::MenusMerged() const { return qobject_cast<QMdiSubWindow *>(parentWidget()) != nullptr; }

void TBasicFrm::CloseWindow()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub) {
        // Outside the main window a plain close, which deletes the window if it agrees to close.
        close();
        return;
    }
    // the frame asks this window first and goes only when it may
    QMdiArea *area = sub->mdiArea();
    // close() returns false when the window refuses, and then no other window is brought forward.
    if (!sub->close() || !area)
        return;
    const QList<QMdiSubWindow *> stack = area->subWindowList(QMdiArea::StackingOrder);
    // The stacking list ends with the topmost window, so the loop picks the highest visible one
    // other than the frame just closed, which may still be listed.
    for (qsizetype i = stack.size() - 1; i >= 0; --i)
        if (stack[i] != sub && stack[i]->isVisible()) {
            area->setActiveSubWindow(stack[i]);
            break;
        }
}

bool TBasicFrm::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        // A new parent may enter or leave a sub-window, which changes MenusMerged; the watch moves
        // to the new frame.
        watchSubWindow();
        Q_EMIT menusChanged();
        break;
    case QEvent::WindowActivate:
        // As a window of its own; inside the main window the sub-window's state tells.
        if (isWindow())
            Q_EMIT activated();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TBasicFrm::watchSubWindow()
{
    // Drops the watch on a former sub-window, so that at most one such connection is live.
    disconnect(m_subWindowState);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        m_subWindowState = connect(sub, &QMdiSubWindow::windowStateChanged, this,
                                   [this](Qt::WindowStates oldState, Qt::WindowStates newState) {
                                       // Emitted only on the change into the active state, not on
                                       // other state changes of a frame that is already active.
                                       if (newState.testFlag(Qt::WindowActive) && !oldState.testFlag(Qt::WindowActive))
                                           Q_EMIT activated();
                                   });
    }
}

// ---- form rows -------------------------------------------------------------------------------

void AddLabeledRow(QFormLayout *form, const QString &caption, QWidget *field)
{
    auto *label = new QLabel(caption, form->parentWidget());
    label->setBuddy(field);
    form->addRow(label, field);
}

QLineEdit *AddLabeledEdit(QFormLayout *form, const QString &caption, const QString &objectName)
{
    auto *edit = new QLineEdit(form->parentWidget());
    edit->setObjectName(objectName);
    AddLabeledRow(form, caption, edit);
    return edit;
}

void MaskPassword(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}
