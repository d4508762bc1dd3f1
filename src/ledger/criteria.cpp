/*
 * Builds the tail of a where clause and its parameter list side by side. The clause methods bind
 * every value through Bind, so each :pN marker in the text has its parameter at the same position
 * in the list.
 */
#include "criteria.h"

const QString TSqlCriteria::LikeEscape = QStringLiteral(" escape '\\'");

// Puts a backslash before each \, %, _ and [; e.g. 50%_off becomes 50\%\_off, which the escape
// clause reads as literal text.
QString TSqlCriteria::EscapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        // "[" opens a character class in SQL Server's like; escaped it is literal everywhere
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString TSqlCriteria::Bind(const QVariant &value)
{
    // Names follow the parameter count, so the third bound value is :p3. Only Bind adds
    // parameters, which keeps the names unique.
    const QString name = QStringLiteral("p%1").arg(m_params.size() + 1);
    m_params.push_back(DBParam(name, value));
    return QLatin1Char(':') + name;
}

void TSqlCriteria::Equals(const QString &column, const QVariant &value)
{
    m_text += QStringLiteral(" and %1=%2").arg(column, Bind(value));
}

void TSqlCriteria::Contains(const QString &column, const QString &text)
{
    const QString pattern = QLatin1Char('%') + EscapeLike(text) + QLatin1Char('%');
    m_text += QStringLiteral(" and %1 like %2").arg(column, Bind(pattern)) + LikeEscape;
}

void TSqlCriteria::StartsWith(const QString &column, const QString &text) { m_text += QStringLiteral(" and ") + StartsWithClause(column, text); }

QString TSqlCriteria::StartsWithClause(const QString &column, const QString &text)
{
    if (text.isEmpty())
        return column + QStringLiteral(" is not null");
    return QStringLiteral("%1 like %2").arg(column, Bind(EscapeLike(text) + QLatin1Char('%'))) + LikeEscape;
}

void TSqlCriteria::OnOrAfter(const QString &column, const QDate &day)
{
    m_text += QStringLiteral(" and %1>=%2").arg(column, Bind(day));
}

void TSqlCriteria::OnOrBefore(const QString &column, const QDate &day)
{
    m_text += QStringLiteral(" and %1<=%2").arg(column, Bind(day));
}
