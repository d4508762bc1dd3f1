#include "changenotes.h"

namespace {
// Under the 8000 bytes of a PostgreSQL notification, with room for the table's name.
constexpr qsizetype NoteChars = 7000;
const QString AllRows = QStringLiteral("*");
}

void TChangeNotes::Add(const QString &table, qint64 id)
{
    const QString name = table.toLower();
    if (m_tables.count(name))
        return;
    // past the rows worth naming the table is announced whole, and an import of a hundred
    // thousand rows keeps no list of them
    std::set<qint64> &ids = m_rows[name];
    ids.insert(id);
    if (ids.size() > size_t(MostIds)) {
        m_rows.erase(name);
        m_tables.insert(name);
    }
}

void TChangeNotes::AddTable(const QString &table) { m_tables.insert(table.toLower()); }

QStringList TChangeNotes::Take()
{
    QStringList notes;
    for (const QString &table : m_tables)
        notes << table + QLatin1Char(':') + AllRows;
    for (const auto &[table, ids] : m_rows) {
        if (m_tables.count(table))
            continue;
        const QString head = table + QLatin1Char(':');
        QString note = head;
        for (const qint64 id : ids) {
            const QString number = QString::number(id);
            if (note.size() + number.size() + 1 > NoteChars) {
                notes << note;
                note = head;
            }
            if (note.size() > head.size())
                note += QLatin1Char(',');
            note += number;
        }
        notes << note;
    }
    Clear();
    return notes;
}

TChangeNotes::RNote TChangeNotes::Parse(const QString &note)
{
    const qsizetype colon = note.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return {};
    RNote parsed{note.left(colon), {}};
    const QString rows = note.mid(colon + 1);
    if (rows == AllRows)
        return parsed;
    for (const QString &part : rows.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.toLongLong(&ok);
        if (!ok)
            return {};
        parsed.Ids << id;
    }
    // a note naming no row at all names nothing
    if (parsed.Ids.isEmpty())
        return {};
    return parsed;
}
