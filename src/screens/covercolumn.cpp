#include "covercolumn.h"
#include "eqicovers.h"
#include "zwgridcx.h"

#include "data/commitwatch.h"
#include "data/database.h"
#include "data/dataset.h"
#include "widgets/commandroute.h"

#include <QHeaderView>
#include <QPainter>

TCoverColumn::TCoverColumn(TzwGridcx *grid)
    : QStyledItemDelegate(grid), m_grid(grid), m_plainHeight(grid->verticalHeader()->defaultSectionSize()), m_covers(Kept)
{
    m_read.setSingleShot(true);
    TCommandRoute::Connect(&m_read, &QTimer::timeout, this, &TCoverColumn::readVisible);
    connect(grid, &TzwGridcx::columnsShown, this, &TCoverColumn::followColumn);
    connect(&TEqiCovers::Instance(), &TEqiCovers::changed, this, &TCoverColumn::forget);
    // the notes name the equipment; an engine that tells no names may have changed any
    connect(&CommitWatch(), &TCommitWatch::committed, this, [this](const QString &table, const QList<qint64> &ids) {
        if (table.isEmpty())
            forget(0);
        else if (table.compare(QLatin1String("eqimages"), Qt::CaseInsensitive) == 0)
            for (qint64 id : ids)
                forget(int(id));
    });
}

void TCoverColumn::AddTo(TDataSet &set, const QString &idField)
{
    if (!TEqiCovers::Instance().Registered())
        return;
    // a field without a value of its own (its text is empty where the list is exported or
    // printed, and it is not sorted by): only the grid draws the cover
    m_field = set.AddLookupField(TFieldKind::Blob, QStringLiteral("Cover"), QStringLiteral("封面"), idField,
                                 [](const QVariant &) { return QVariant(); });
    m_idField = set.FieldByName(idField);
    m_set = &set;
    // a list read anew (after clearing or a restore an Id may stand for another equipment)
    // reads its covers anew
    connect(&set, &TDataSet::reset, this, [this] { forget(0); });
    m_grid->setItemDelegateForColumn(m_field->Index(), this);
}

bool TCoverColumn::shown() const
{
    return m_set && m_grid->DataSet() == m_set && !m_grid->horizontalHeader()->isSectionHidden(m_field->Index());
}

void TCoverColumn::followColumn()
{
    const int height = shown() ? std::max(m_plainHeight, Side + 4) : m_plainHeight;
    if (m_grid->verticalHeader()->defaultSectionSize() != height)
        m_grid->verticalHeader()->setDefaultSectionSize(height);
}

void TCoverColumn::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!m_set || !m_set->Active())
        return;
    const int id = m_set->CellValue(index.row(), m_idField).toInt();
    const QPixmap *cover = m_covers.object(id);
    if (!cover) {
        // read after this painting, for every row on screen at once
        if (!m_read.isActive())
            m_read.start(0);
        return;
    }
    if (cover->isNull())
        return;
    const QRect room = option.rect.adjusted(2, 2, -2, -2);
    const QPixmap fitted = cover->size().boundedTo(room.size()) == cover->size()
        ? *cover
        : cover->scaled(room.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QRect place(QPoint(), fitted.size());
    place.moveCenter(room.center());
    painter->drawPixmap(place, fitted);
}

void TCoverColumn::readVisible()
{
    if (!shown() || !m_set->Active())
        return;
    // a list still coming in from the server holds the connection: reaching it would read the
    // whole list at once, so the covers wait for it
    if (m_set->Reading() && Database().ReadHoldsConnection()) {
        m_read.start(100);
        return;
    }
    const int rows = m_grid->model()->rowCount();
    const int first = m_grid->rowAt(0);
    if (first < 0)
        return;
    int last = m_grid->rowAt(m_grid->viewport()->height() - 1);
    if (last < 0)
        last = rows - 1;
    QList<int> ids;
    for (int row = first; row <= last; ++row) {
        const int id = m_set->CellValue(row, m_idField).toInt();
        if (!m_covers.contains(id) && !ids.contains(id))
            ids << id;
    }
    if (ids.isEmpty())
        return;
    // kept as without a cover first, so that a read that fails is not tried at every painting
    for (int id : std::as_const(ids))
        m_covers.insert(id, new QPixmap);
    ++m_reads;
    const QHash<int, QByteArray> thumbs = TEqiCovers::Instance().Read(ids);
    for (auto it = thumbs.cbegin(); it != thumbs.cend(); ++it)
        m_covers.insert(it.key(), new QPixmap(TEqiCovers::Decode(it.value(), QSize(Side, Side))));
    m_grid->viewport()->update();
}

void TCoverColumn::forget(int eqiId)
{
    if (eqiId == 0)
        m_covers.clear();
    else if (!m_covers.remove(eqiId))
        return;
    if (shown())
        m_grid->viewport()->update();
}
