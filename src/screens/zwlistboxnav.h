#pragma once
#include "ledger/account.h"

#include <QList>
#include <QListWidget>
#include <QMdiArea>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>


// Puts a new list window into the MDI area (unless it is there already), maximised and in front.
void ShowMdiChild(QMdiArea *area, QWidget *window);

// The object behind one navigation entry.
class TzwListboxNavItem {
public:
    TzwListboxNavItem(int imageIndex, const QMetaObject *formClass, std::function<QWidget *()> create)
        : ImageIndex(imageIndex), FormClass(formClass), Create(std::move(create))
    {
    }
    virtual ~TzwListboxNavItem() = default;

    int ImageIndex;
    // The list window class the entry opens (a window of a derived class counts as well) and
    // how a new one is made.
    const QMetaObject *FormClass;
    std::function<QWidget *()> Create;
};

// A sub-ledger entry: it remembers the one window it opened for its definition.
class TzwListboxNavItem2 : public TzwListboxNavItem {
public:
    using ShowHandler = std::function<void(QWidget *window, const RAccount &account)>;
    using CreateHandler = std::function<QWidget *(const RAccount &account)>;

    TzwListboxNavItem2(int imageIndex, const RAccount &account, ShowHandler show, CreateHandler create)
        : TzwListboxNavItem(imageIndex, nullptr, nullptr), Account(account), OnShow(std::move(show)), OnCreate(std::move(create))
    {
    }

    RAccount Account;
    // Cleared by itself when the window is destroyed.
    QPointer<QWidget> Window;
    ShowHandler OnShow;
    CreateHandler OnCreate;
};

// The navigation list of the main window: owner-drawn entries 32 pixels high, each with a
// picture from Images and a caption. A click brings the entry's list window to the front,
// creating it in the MDI area when none is open.
class TzwListboxNav : public QListWidget {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 32;

    explicit TzwListboxNav(QWidget *parent = nullptr);
    ~TzwListboxNav() override;

    void AddFormItem(const QString &caption, int imageIndex, const QMetaObject *formClass, std::function<QWidget *()> create);
    TzwListboxNavItem2 *AddAccountItem(const QString &caption, int imageIndex, const RAccount &account, TzwListboxNavItem2::ShowHandler show,
                        TzwListboxNavItem2::CreateHandler create);
    // Removes every entry with its object.
    void ClearItems();
    TzwListboxNavItem *Item(int row) const;

    // Pictures drawn with pure red (255, 0, 0) as the transparent colour.
    void SetImages(const QList<QPixmap> &images);
    const QList<QPixmap> &Images() const { return m_images; }

    // Where the list windows live.
    void SetMdiArea(QMdiArea *area) { m_mdiArea = area; }

    // Selects the entry of a window that became active: the entry of its class, or the
    // sub-ledger entry that remembers it.
    void SelectWindow(QWidget *window);
    // Runs the selected entry, as a click does.
    void OpenSelected();

private:
    friend class TzwListboxNavDelegate;
    void drawItem(QPainter *painter, const QRect &rect, int row, bool selected) const;
    void openFormItem(const TzwListboxNavItem &item);

    std::vector<std::unique_ptr<TzwListboxNavItem>> m_items;
    QList<QPixmap> m_images;
    QPointer<QMdiArea> m_mdiArea;
};
