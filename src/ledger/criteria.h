#pragma once
#include "data/database.h"

#include <QDate>

// Conditions of a search, appended one clause at a time. Every value is a bound parameter
// (:p1, :p2, ... in the order the clauses are added), so a criterion never changes the
// statement: a quote, a bracket or a semicolon is searched for as typed, and "%" and "_"
// typed by the user match themselves.
class TSqlCriteria {
public:
    // " and <column>=:pN"
    void Equals(const QString &column, const QVariant &value);
    // " and <column> like :pN escape '\'" with the value anywhere in the column
    void Contains(const QString &column, const QString &text);
    // the same with the column starting with the value (a department and all below it)
    void StartsWith(const QString &column, const QString &text);
    // "<column> like :pN escape '\'" with the column starting with the text, for clauses of the
    // caller's making (an operator's code prefix). An empty text gives "<column> is not null":
    // the same rows, and a condition the server plans without weighing a pattern against its
    // statistics.
    QString StartsWithClause(const QString &column, const QString &text);
    // " and <column>>=:pN" / "<=" with the day at midnight: a time later that day is after it
    void OnOrAfter(const QString &column, const QDate &day);
    void OnOrBefore(const QString &column, const QDate &day);
    // For clauses of the caller's making: Bind gives the marker (":Name") of a new parameter and
    // Append adds text as it is.
    QString Bind(const QVariant &value);
    void Append(const QString &text) { m_text += text; }

    const QString &Text() const { return m_text; }
    const TDBParameters &Params() const { return m_params; }

    // The pattern text for "like ... escape '\'" that matches the text literally.
    static QString EscapeLike(const QString &text);
    static const QString LikeEscape;

private:
    QString m_text;
    TDBParameters m_params;
};
