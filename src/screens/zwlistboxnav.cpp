/*
 * Implements the main window's navigation list. Each row has an entry object in m_items, kept at
 * the same index as the row, and a delegate draws every row through drawItem. A click, connected
 * through TCommandRoute, runs OpenSelected. For a sub-ledger entry it shows the window that entry
 * remembers or creates one. For any other entry it brings a window of the entry's form class to
 * the front, or creates one with ShowMdiChild. SelectWindow does the reverse, finding the row that
 * belongs to an active window.
 */
#include "zwlistboxnav.h"
#include "widgets/commandroute.h"

#include <QBitmap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyledItemDelegate>

// Draws every row through the list's drawItem and gives each row a height of ItemHeight (32) while
// keeping the base width.
class TzwListboxNavDelegate : public QStyledItemDelegate {
public:
    explicit TzwListboxNavDelegate(TzwListboxNav *list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_list->drawItem(painter, option.rect, index.row(), option.state.testFlag(QStyle::State_Selected));
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), TzwListboxNav::ItemHeight};
    }

private:
    TzwListboxNav *m_list;
};

TzwListboxNav::TzwListboxNav(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new TzwListboxNavDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TCommandRoute::Connect(this, &QListWidget::itemClicked, this, &TzwListboxNav::OpenSelected);
}

TzwListboxNav::~TzwListboxNav() = default;

void TzwListboxNav::AddFormItem(const QString &caption, int imageIndex, const QMetaObject *formClass,
                                std::function<QWidget *()> create)
{
    // The object and the row are appended in the same order, so row i always belongs to
    // m_items[i]; Item and drawItem rely on this.
    m_items.push_back(std::make_unique<TzwListboxNavItem>(imageIndex, formClass, std::move(create)));
    addItem(caption);
}

TzwListboxNavItem2 *TzwListboxNav::AddAccountItem(const QString &caption, int imageIndex, const RAccount &account,
                                                  TzwListboxNavItem2::ShowHandler show, TzwListboxNavItem2::CreateHandler create)
{
    auto item = std::make_unique<TzwListboxNavItem2>(imageIndex, account, std::move(show), std::move(create));
    // The pointer is taken before ownership moves into m_items. It stays valid when the vector
    // grows, because only the unique_ptr moves, and it stays valid until ClearItems.
    TzwListboxNavItem2 *added = item.get();
    m_items.push_back(std::move(item));
    addItem(caption);
    return added;
}

void TzwListboxNav::ClearItems()
{
    clear();
    m_items.clear();
}

TzwListboxNavItem *TzwListboxNav::Item(int row) const
{
    // Any row out of range gives nullptr, including -1 when there is no current row.
    return row >= 0 && row < int(m_items.size()) ? m_items[size_t(row)].get() : nullptr;
}

void TzwListboxNav::SetImages(const QList<QPixmap> &images)
{
    m_images.clear();
    // Each picture is a copy, so the mask is set on the copy. Null pictures are kept too, so
    // positions still match each entry's ImageIndex.
    for (QPixmap picture : images) {
        if (!picture.isNull())
            picture.setMask(picture.createMaskFromColor(QColor(255, 0, 0), Qt::MaskInColor));
        m_images.append(picture);
    }
    viewport()->update();
}

void TzwListboxNav::drawItem(QPainter *painter, const QRect &rect, int row, bool selected) const
{
    const QPalette &pal = palette();
    painter->fillRect(rect, pal.color(selected ? QPalette::Highlight : QPalette::Base));
    const TzwListboxNavItem *navItem = Item(row);
    const int index = navItem ? navItem->ImageIndex : -1;
    const QPixmap picture = index >= 0 && index < m_images.size() ? m_images.at(index) : QPixmap();
    if (!picture.isNull())
        painter->drawPixmap(rect.topLeft(), picture);
    painter->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // The text starts 6 pixels after the picture and 12 pixels below the top; with a 32-pixel-wide
    // picture at left 0, it starts at x = 38. Without a picture it starts at 6.
    const QRect textRect(rect.left() + picture.width() + 6, rect.top() + 12, rect.width(), rect.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item(row)->text());
}

void TzwListboxNav::OpenSelected()
{
    TzwListboxNavItem *navItem = Item(currentRow());
    // A current row can remain after its selection is cleared, so the row must also be selected.
    if (!navItem || !selectionModel()->isRowSelected(currentRow(), QModelIndex()))
        return;
    // Sub-ledger entries are tested first because they are built with no FormClass.
    if (auto *accountItem = dynamic_cast<TzwListboxNavItem2 *>(navItem)) {
        // Window is a QPointer, so once the remembered window is destroyed, the next click creates
        // a new one.
        if (accountItem->Window) {
            accountItem->OnShow(accountItem->Window, accountItem->Account);
        } else {
            accountItem->Window = accountItem->OnCreate(accountItem->Account);
            ShowMdiChild(m_mdiArea, accountItem->Window);
        }
        return;
    }
    openFormItem(*navItem);
}

void TzwListboxNav::openFormItem(const TzwListboxNavItem &navItem)
{
    if (m_mdiArea) {
        // The first open window whose class is FormClass, or derives from it, is activated instead
        // of making another.
        for (QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
            QWidget *window = sub->widget();
            if (window && window->metaObject()->inherits(navItem.FormClass)) {
                m_mdiArea->setActiveSubWindow(sub);
                return;
            }
        }
    }
    ShowMdiChild(m_mdiArea, navItem.Create());
}

void ShowMdiChild(QMdiArea *area, QWidget *window)
{
    if (!window || !area)
        return;
    // A window already wrapped in a QMdiSubWindow reuses that wrapper. A new wrapper deletes
    // itself on close.
    auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!sub) {
        sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    sub->showMaximized();
    area->setActiveSubWindow(sub);
}

void TzwListboxNav::SelectWindow(QWidget *window)
{
    if (!window)
        return;
    for (int row = 0; row < int(m_items.size()); ++row) {
        const TzwListboxNavItem *navItem = m_items[size_t(row)].get();
        const auto *accountItem = dynamic_cast<const TzwListboxNavItem2 *>(navItem);
        // A sub-ledger entry matches only its own remembered window. A form entry matches by
        // class, and a null FormClass never matches.
        const bool match = accountItem ? accountItem->Window == window
                                       : navItem->FormClass && window->metaObject()->inherits(navItem->FormClass);
        if (match) {
            // The first match wins; with no match the selection stays as it was.
            setCurrentRow(row);
            return;
        }
    }
}
