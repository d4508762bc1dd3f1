#pragma once
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class TReportData;

// One parsed expression of a template: data fields d0."Field", names (report variables, Date,
// Page#, ...), text and number literals, + - * /, comparisons, <...> brackets and function calls
// (SUM, COUNT, AVG, MIN, MAX over a band, IIF, FormatFloat, FormatDateTime, ...). Scripts are
// not run: an expression the engine does not understand gives an empty value.
struct TExprNode {
    enum class Kind { Literal, Field, Name, Call, Binary, Negate, Invalid };
    Kind kind = Kind::Invalid;
    QVariant value;   // literal
    QString name;     // data set, name or function (upper case for functions)
    QString field;    // field of a data set
    QString op;       // binary operator
    std::vector<std::unique_ptr<TExprNode>> args;
    // resolved by the engine on first use
    const TReportData *data = nullptr;
    int column = -1;
    bool resolved = false;
    int aggregate = -1;

    bool IsAggregate() const;
};

// What an expression asks of the report while it is evaluated.
class TExprEnv {
public:
    virtual ~TExprEnv() = default;
    virtual QVariant FieldValue(TExprNode &node) = 0;
    virtual QVariant NameValue(const QString &name) = 0;
    virtual QVariant AggregateValue(TExprNode &node) = 0;
};

class TReportExpr {
public:
    // Evaluation, Walk and the tree's destruction go as deep as a chain is long: longer
    // expressions than any template needs are refused rather than followed into a stack overflow.
    static constexpr int MaxNodes = 1000;

    // A text that does not parse gives an Invalid node; one of more than MaxNodes parts throws
    // Exception with a message.
    static std::unique_ptr<TExprNode> Parse(const QString &text);
    static QVariant Evaluate(TExprNode &node, TExprEnv &env);
    // Every node of the tree, depth first (the engine registers aggregates and fields).
    static void Walk(TExprNode &node, const std::function<void(TExprNode &)> &visit);
};

// The text of a memo cut into literal pieces and [expressions].
struct TTextPart {
    QString literal;
    std::unique_ptr<TExprNode> expr; // null for literal pieces
};
std::vector<TTextPart> SplitMemoText(const QString &text);
