/*
 * Runs the sort dialog over two parallel lists, field names and directions, kept in the grid's row
 * order. Each row move, whether by drag, by the buttons or by SetSortString, moves both lists
 * along with the grid. SortString joins the rows that have a direction. SetSortString parses a
 * sort text with SplitCommaText and takes its words as name and direction pairs. Double-clicking
 * cycles a row's direction, and followRow keeps the up and down buttons in step with the current
 * row.
 */
#include "sortfrm.h"

#include "widgets/commandroute.h"
#include "widgets/zwstringgrid.h"

#include "data/dataset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString Asc = QStringLiteral("ASC");
const QString Desc = QStringLiteral("DESC");

// Characters 1 to 32 count as blanks; a NUL character does not.
bool isBlank(QChar ch) { return ch.unicode() >= 1 && ch.unicode() <= 32; }

} // namespace

QStringList SplitCommaText(const QString &text)
{
    QStringList words;
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto skipBlanks = [&] {
        while (p < n && isBlank(text[p]))
            ++p;
    };
    skipBlanks();
    while (p < n) {
        QString word;
        // A quoted word runs to its closing quote; an unclosed quote takes the rest of the text.
        if (text[p] == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (text[p] == QLatin1Char('"')) {
                    if (p + 1 < n && text[p + 1] == QLatin1Char('"')) {
                        word += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                word += text[p++];
            }
        } else {
            // An unquoted word ends at a blank or a comma; for example, Name ASC,Code yields Name,
            // ASC and Code.
            const qsizetype start = p;
            while (p < n && !isBlank(text[p]) && text[p] != QLatin1Char(','))
                ++p;
            word = text.mid(start, p - start);
        }
        words << word;
        skipBlanks();
        // Only one comma is consumed per word, so a,,b yields a, an empty word, and b.
        if (p < n && text[p] == QLatin1Char(',')) {
            // A comma at the very end still stands for one more, empty word.
            if (p + 1 == n)
                words << QString();
            ++p;
            skipBlanks();
        }
    }
    return words;
}

TSortFrm::TSortFrm(QWidget *parent)
    : TADlgFrm(parent), m_hint(new QLabel(QStringLiteral("提示:双击空白处切换排序方式(升/降/无),单击上下移动键调整优先顺序"), Body())),
      m_grid(new TzwStringGrid(Body())), m_up(new QPushButton(QStringLiteral("上移(&U)"), Body())),
      m_down(new QPushButton(QStringLiteral("下移(&D)"), Body()))
{
    setObjectName(QStringLiteral("SortFrm"));
    setWindowTitle(QStringLiteral("排序"));
    OkBtn1()->setText(QStringLiteral("确定(&Y)"));
    CancelBtn1()->setText(QStringLiteral("取消(&Q)"));
    m_hint->setObjectName(QStringLiteral("Label1"));
    m_hint->setEnabled(false);
    m_hint->setWordWrap(true);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_up->setObjectName(QStringLiteral("UpBtn1"));
    m_down->setObjectName(QStringLiteral("DownBtn1"));
    m_up->setEnabled(false);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    buttons->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(m_grid, 1);
    row->addLayout(buttons);
    auto *body = new QVBoxLayout(Body());
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_hint);
    body->addLayout(row, 1);

    TCommandRoute::Connect(m_grid, &TzwStringGrid::dblClick, this, &TSortFrm::cycleDirection);
    connect(m_grid, &TzwStringGrid::rowDragged, this, [this](int from, int to) {
        m_fieldNames.move(from, to);
        m_directions.move(from, to);
    });
    connect(m_grid, &QTableWidget::currentCellChanged, this, &TSortFrm::followRow);
    TCommandRoute::Connect(m_up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    TCommandRoute::Connect(m_down, &QPushButton::clicked, this, [this] { moveSelected(1); });
}

void TSortFrm::LoadFields(const TDataSet &dataSet)
{
    for (const auto &field : dataSet.FieldList()) {
        // Looked-up, blob and memo fields get no row.
        if (field->IsLookup() || field->Kind() == TFieldKind::Blob || field->Kind() == TFieldKind::Memo)
            continue;
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        m_grid->SetCell(0, row, field->DisplayLabel());
        m_grid->SetCell(1, row, QString());
        m_fieldNames << field->FieldName();
        m_directions << QString();
    }
    // Starts on the first row's direction column; with no rows nothing is current, and followRow
    // disables both buttons.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, 1);
    followRow();
}

QString TSortFrm::SortString() const
{
    QString text;
    for (qsizetype row = 0; row < m_fieldNames.size(); ++row)
        if (!m_directions[row].isEmpty())
            text += QLatin1Char(',') + m_fieldNames[row] + QLatin1Char(' ') + m_directions[row];
    // Every entry starts with a comma, and mid(1) drops the first one; for example, Name ASC and
    // Code DESC give Name ASC,Code DESC, and no directions give an empty text.
    return text.mid(1);
}

void TSortFrm::SetSortString(const QString &text)
{
    const QStringList words = SplitCommaText(text);
    // Words are taken in pairs. An odd last word without a direction is ignored, and so is a name
    // that no row has.
    for (qsizetype k = 0; 2 * k + 1 < words.size(); ++k) {
        const QString &name = words[2 * k];
        const QString &direction = words[2 * k + 1];
        qsizetype row = 0;
        while (row < m_fieldNames.size() && m_fieldNames[row].compare(name, Qt::CaseInsensitive) != 0)
            ++row;
        if (row == m_fieldNames.size())
            continue;
        // The direction is kept as written; only the two known words change the label.
        m_directions[row] = direction;
        if (direction == Asc || direction == Desc)
            showDirection(int(row));
        // The k-th pair's field moves to row k, clamped to the last row, so the text's fields end
        // up at the top of the grid in the text's order.
        moveRow(int(row), int(std::min(k, m_fieldNames.size() - 1)));
    }
}

void TSortFrm::showDirection(int row)
{
    const QString &direction = m_directions[row];
    m_grid->SetCell(1, row, direction == Asc ? QStringLiteral("升序") : direction == Desc ? QStringLiteral("降序") : QString());
}

void TSortFrm::cycleDirection()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_directions.size())
        return;
    QString &direction = m_directions[row];
    // Cycles from empty to ASC to DESC and back to empty; any other direction read from a sort
    // text becomes empty.
    direction = direction.isEmpty() ? Asc : direction == Asc ? Desc : QString();
    showDirection(row);
}

void TSortFrm::moveRow(int from, int to)
{
    if (from == to)
        return;
    // The selection stays on its row number; the moved field does not take it along.
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    m_grid->MoveRow(from, to);
    m_fieldNames.move(from, to);
    m_directions.move(from, to);
    if (row >= 0)
        m_grid->setCurrentCell(row, column);
    followRow();
}

void TSortFrm::moveSelected(int step)
{
    const int row = m_grid->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= m_grid->rowCount())
        return;
    moveRow(row, to);
    // Unlike moveRow alone, this puts the selection on the moved field's new row.
    m_grid->setCurrentCell(to, 1);
}

void TSortFrm::followRow()
{
    const int row = m_grid->currentRow();
    m_up->setEnabled(row > 0);
    // Up is enabled on any row below the first and down on any row above the last; with no current
    // row, both are disabled.
    m_down->setEnabled(row >= 0 && row < m_grid->rowCount() - 1);
}
