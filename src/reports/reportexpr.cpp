/*
 * Parses the bracketed expressions of report templates into TExprNode trees and evaluates them.
 * Parser reads one token ahead into m_tok and descends by precedence from comparison through
 * additive, term and factor to primary. Syntax errors throw an int, which Parse turns into an
 * Invalid node, while passing MaxNodes throws TooLong, which Parse turns into an Exception.
 * Evaluate recurses over the tree and hands fields, names and aggregates to the TExprEnv.
 * SplitMemoText cuts memo text at balanced brackets and parses each bracketed part.
 */
#include "reportexpr.h"

#include "data/errors.h"
#include "displayformat.h"

#include <QDateTime>
#include <functional>

bool TExprNode::IsAggregate() const
{
    // The parser upper-cases function names, so Sum( and sum( are aggregates too.
    static const QStringList names = {QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("AVG"),
                                      QStringLiteral("MIN"), QStringLiteral("MAX")};
    return kind == Kind::Call && names.contains(name);
}

namespace {

// thrown by the parser when an expression has more parts than MaxNodes
struct TooLong {};

struct Token {
    enum Type { End, Number, String, Quoted, Ident, Op } type = End;
    QString text;
};

class Parser {
public:
    // The first token is read here, so an unterminated string throws from the constructor; Parse
    // builds the parser inside its try block, which catches it.
    explicit Parser(const QString &text) : m_text(text) { next(); }

    std::unique_ptr<TExprNode> parseAll()
    {
        auto node = comparison();
        // Anything left after a whole expression, such as the ")" in "1)", makes the text invalid.
        if (m_tok.type != Token::End)
            throw 0;
        return node;
    }

private:
    void next()
    {
        const qsizetype n = m_text.size();
        while (m_pos < n && m_text[m_pos].isSpace())
            ++m_pos;
        m_tok = Token();
        if (m_pos >= n)
            return;
        const QChar c = m_text[m_pos];
        // Single quotes delimit text, a doubled quote standing for one: 'it''s' gives it's.
        // Reaching the end without a closing quote throws.
        if (c == QLatin1Char('\'')) {
            QString s;
            ++m_pos;
            while (m_pos < n) {
                if (m_text[m_pos] == QLatin1Char('\'')) {
                    if (m_pos + 1 < n && m_text[m_pos + 1] == QLatin1Char('\'')) {
                        s += QLatin1Char('\'');
                        m_pos += 2;
                        continue;
                    }
                    break;
                }
                s += m_text[m_pos++];
            }
            if (m_pos >= n)
                throw 0;
            ++m_pos;
            m_tok = {Token::String, s};
        } else if (c == QLatin1Char('"')) {
            const qsizetype end = m_text.indexOf(QLatin1Char('"'), m_pos + 1);
            if (end < 0)
                throw 0;
            m_tok = {Token::Quoted, m_text.mid(m_pos + 1, end - m_pos - 1)};
            m_pos = end + 1;
        } else if (c.isDigit()) {
            const qsizetype start = m_pos;
            while (m_pos < n && (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
                ++m_pos;
            m_tok = {Token::Number, m_text.mid(start, m_pos - start)};
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = m_pos;
            // '#' may continue a name, so Page# is one identifier.
            while (m_pos < n && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_') || m_text[m_pos] == QLatin1Char('#')))
                ++m_pos;
            m_tok = {Token::Ident, m_text.mid(start, m_pos - start)};
        } else {
            // Two-character operators are tried first so "<=" is not read as "<" then "="; any
            // other character, brackets and commas included, becomes a one-character operator.
            static const QStringList two = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
            const QString pair = m_text.mid(m_pos, 2);
            if (two.contains(pair)) {
                m_tok = {Token::Op, pair};
                m_pos += 2;
            } else {
                m_tok = {Token::Op, QString(c)};
                ++m_pos;
            }
        }
    }

    bool isOp(const char *op) const { return m_tok.type == Token::Op && m_tok.text == QLatin1String(op); }
    void expect(const char *op)
    {
        if (!isOp(op))
            throw 0;
        next();
    }

    std::unique_ptr<TExprNode> make()
    {
        // Every call counts toward MaxNodes, including the node primary makes before taking the
        // "(" or "<" branch and returning the inner node instead.
        if (++m_nodes > TReportExpr::MaxNodes)
            throw TooLong();
        return std::make_unique<TExprNode>();
    }

    std::unique_ptr<TExprNode> binary(const QString &op, std::unique_ptr<TExprNode> l, std::unique_ptr<TExprNode> r)
    {
        auto node = make();
        node->kind = TExprNode::Kind::Binary;
        node->op = op;
        node->args.push_back(std::move(l));
        node->args.push_back(std::move(r));
        return node;
    }

    // Nesting deeper than any real expression (brackets, minus signs) is refused rather than
    // followed into a stack overflow.
    struct Depth {
        // The guard raises the shared depth on entry and lowers it in its destructor, so the count
        // also unwinds when a throw leaves the frame.
        explicit Depth(int &d) : depth(d)
        {
            if (++depth > 200)
                throw 0;
        }
        ~Depth() { --depth; }
        int &depth;
    };

    // inside <...> the closing > ends the bracket, so comparisons stop there
    std::unique_ptr<TExprNode> comparison()
    {
        Depth guard(m_depth);
        auto left = additive();
        // Comparisons chain left to right, so a = b = c compares the result of a = b with c.
        // Inside an angle bracket the loop stops at any comparison operator, so in <d0."Qty"> the
        // ">" closes the bracket.
        while (m_tok.type == Token::Op && !m_inAngle
               && (m_tok.text == QLatin1String("=") || m_tok.text == QLatin1String("<>") || m_tok.text == QLatin1String("<")
                   || m_tok.text == QLatin1String(">") || m_tok.text == QLatin1String("<=") || m_tok.text == QLatin1String(">="))) {
            const QString op = m_tok.text;
            next();
            left = binary(op, std::move(left), additive());
        }
        return left;
    }

    std::unique_ptr<TExprNode> additive()
    {
        auto left = term();
        // Left-associative: 8 - 3 - 2 is (8 - 3) - 2, giving 3.
        while (isOp("+") || isOp("-")) {
            const QString op = m_tok.text;
            next();
            left = binary(op, std::move(left), term());
        }
        return left;
    }

    std::unique_ptr<TExprNode> term()
    {
        auto left = factor();
        while (isOp("*") || isOp("/")) {
            const QString op = m_tok.text;
            next();
            left = binary(op, std::move(left), factor());
        }
        return left;
    }

    std::unique_ptr<TExprNode> factor()
    {
        // Minus binds tighter than * and /; repeated signs recurse, each under its own depth
        // guard.
        if (isOp("-")) {
            Depth guard(m_depth);
            next();
            auto node = make();
            node->kind = TExprNode::Kind::Negate;
            node->args.push_back(factor());
            return node;
        }
        return primary();
    }

    std::unique_ptr<TExprNode> primary()
    {
        auto node = make();
        switch (m_tok.type) {
        case Token::Number:
            node->kind = TExprNode::Kind::Literal;
            node->value = m_tok.text.contains(QLatin1Char('.')) ? QVariant(m_tok.text.toDouble()) : QVariant(m_tok.text.toLongLong());
            next();
            return node;
        case Token::String:
            node->kind = TExprNode::Kind::Literal;
            node->value = m_tok.text;
            next();
            return node;
        case Token::Op:
            if (isOp("(")) {
                next();
                auto inner = comparison();
                expect(")");
                return inner;
            }
            // An angle bracket where an operand is expected opens a group that ends at ">"; the
            // outer flag is saved and restored so brackets can nest.
            if (isOp("<")) {
                next();
                const bool outer = m_inAngle;
                m_inAngle = true;
                auto inner = comparison();
                m_inAngle = outer;
                expect(">");
                return inner;
            }
            throw 0;
        case Token::Ident: {
            const QString ident = m_tok.text;
            next();
            // ident.Ident or ident."Quoted" is a field: d0."Qty" has name d0 and field Qty.
            if (isOp(".")) {
                next();
                if (m_tok.type != Token::Quoted && m_tok.type != Token::Ident)
                    throw 0;
                node->kind = TExprNode::Kind::Field;
                node->name = ident;
                node->field = m_tok.text;
                next();
                return node;
            }
            if (isOp("(")) {
                next();
                node->kind = TExprNode::Kind::Call;
                node->name = ident.toUpper();
                // Arguments are parsed with the angle flag cleared, so <IIF(a > b, 1, 2)> keeps
                // its comparison; an empty argument list is allowed.
                const bool outer = m_inAngle;
                m_inAngle = false;
                if (!isOp(")")) {
                    node->args.push_back(comparison());
                    while (isOp(",")) {
                        next();
                        node->args.push_back(comparison());
                    }
                }
                m_inAngle = outer;
                expect(")");
                return node;
            }
            node->kind = TExprNode::Kind::Name;
            node->name = ident;
            return node;
        }
        default:
            throw 0;
        }
    }

    QString m_text;
    qsizetype m_pos = 0;
    Token m_tok;
    bool m_inAngle = false;
    int m_depth = 0;
    int m_nodes = 0;
};

QVariant arithmetic(const QString &op, const QVariant &a, const QVariant &b)
{
    double x = 0, y = 0;
    // Invalid and null operands count as numbers, so only a text operand turns + into
    // concatenation of both texts.
    const bool nums = (IsNumberValue(a) || !a.isValid() || a.isNull()) && (IsNumberValue(b) || !b.isValid() || b.isNull());
    if (op == QLatin1String("+") && !nums)
        return ReportText(a) + ReportText(b);
    ToNumber(a, x);
    ToNumber(b, y);
    if (op == QLatin1String("+"))
        return x + y;
    if (op == QLatin1String("-"))
        return x - y;
    if (op == QLatin1String("*"))
        return x * y;
    // Only "/" gets here, since Evaluate passes only the four arithmetic operators; dividing by
    // zero gives an empty value rather than infinity.
    if (y == 0)
        return QVariant();
    return x / y;
}

bool compare(const QString &op, const QVariant &a, const QVariant &b)
{
    double x = 0, y = 0;
    int c;
    // Both sides must convert for a numeric comparison; otherwise QString::compare on the texts
    // decides, case-sensitively.
    if (ToNumber(a, x) && ToNumber(b, y))
        c = x < y ? -1 : (x > y ? 1 : 0);
    else
        c = ReportText(a).compare(ReportText(b));
    if (op == QLatin1String("="))
        return c == 0;
    if (op == QLatin1String("<>"))
        return c != 0;
    if (op == QLatin1String("<"))
        return c < 0;
    if (op == QLatin1String(">"))
        return c > 0;
    if (op == QLatin1String("<="))
        return c <= 0;
    // Of the six comparison operators the parser produces, only ">=" is left here.
    return c >= 0;
}

} // namespace

std::unique_ptr<TExprNode> TReportExpr::Parse(const QString &text)
{
    try {
        Parser parser(text);
        return parser.parseAll();
    } catch (int) {
        return std::make_unique<TExprNode>();
    } catch (const TooLong &) {
        throw Exception(QStringLiteral("表达式超过了 %1 项的上限").arg(TReportExpr::MaxNodes));
    }
}

void TReportExpr::Walk(TExprNode &node, const std::function<void(TExprNode &)> &visit)
{
    // Each node is visited before its arguments, which follow in argument order.
    visit(node);
    for (auto &a : node.args)
        Walk(*a, visit);
}

QVariant TReportExpr::Evaluate(TExprNode &node, TExprEnv &env)
{
    switch (node.kind) {
    case TExprNode::Kind::Literal:
        return node.value;
    case TExprNode::Kind::Field:
        return env.FieldValue(node);
    case TExprNode::Kind::Name:
        return env.NameValue(node.name);
    case TExprNode::Kind::Negate: {
        double v = 0;
        ToNumber(Evaluate(*node.args[0], env), v);
        return -v;
    }
    case TExprNode::Kind::Binary: {
        const QVariant a = Evaluate(*node.args[0], env);
        const QVariant b = Evaluate(*node.args[1], env);
        // "=" is one character but not arithmetic, so it goes to compare with the other
        // comparisons.
        if (node.op.size() == 1 && QStringLiteral("+-*/").contains(node.op))
            return arithmetic(node.op, a, b);
        return compare(node.op, a, b);
    }
    case TExprNode::Kind::Call: {
        if (node.IsAggregate())
            return env.AggregateValue(node);
        // A missing argument evaluates as an empty QVariant, and each argument is evaluated only
        // when a function asks for it.
        auto arg = [&](size_t i) { return i < node.args.size() ? Evaluate(*node.args[i], env) : QVariant(); };
        if (node.name == QLatin1String("IIF")) {
            const QVariant c = arg(0);
            // A boolean condition is used as is; any other value is true when its text is not
            // empty. Only the chosen branch is evaluated.
            return (c.typeId() == QMetaType::Bool ? c.toBool() : !ReportText(c).isEmpty()) ? arg(1) : arg(2);
        }
        if (node.name == QLatin1String("FORMATFLOAT")) {
            double v = 0;
            ToNumber(arg(1), v);
            return FormatNumberPicture(ReportText(arg(0)), v);
        }
        if (node.name == QLatin1String("FORMAT")) {
            double v = 0;
            ToNumber(arg(1), v);
            return FormatNumberPrintf(ReportText(arg(0)), v);
        }
        if (node.name == QLatin1String("FORMATDATETIME")) {
            const QVariant v = arg(1);
            return FormatDelphiDate(ReportText(arg(0)), v.toDateTime());
        }
        if (node.name == QLatin1String("UPPERCASE"))
            return ReportText(arg(0)).toUpper();
        if (node.name == QLatin1String("LOWERCASE"))
            return ReportText(arg(0)).toLower();
        if (node.name == QLatin1String("TRIM"))
            return ReportText(arg(0)).trimmed();
        if (node.name == QLatin1String("LENGTH"))
            return ReportText(arg(0)).size();
        if (node.name == QLatin1String("COPY")) {
            const QString s = ReportText(arg(0));
            // COPY counts from 1: COPY('abcdef', 2, 3) takes mid(1, 3) and gives "bcd".
            return s.mid(arg(1).toInt() - 1, arg(2).toInt());
        }
        if (node.name == QLatin1String("STR") || node.name == QLatin1String("INTTOSTR") || node.name == QLatin1String("FLOATTOSTR"))
            return ReportText(arg(0));
        if (node.name == QLatin1String("DATETOSTR"))
            return arg(0).toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
        // An unknown function gives an empty value rather than an error.
        return QVariant();
    }
    case TExprNode::Kind::Invalid:
        break;
    }
    return QVariant();
}

std::vector<TTextPart> SplitMemoText(const QString &text)
{
    std::vector<TTextPart> parts;
    QString literal;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        // the matching bracket, skipping quoted text and nested brackets
        int depth = 0;
        QChar quote;
        qsizetype j = i;
        // j starts at the opening bracket, so its first character raises depth to 1; brackets
        // inside quotes are ignored, so [IIF(a, ']', '')] ends at its last bracket.
        for (; j < n; ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                quote = c;
            else if (c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char(']') && --depth == 0)
                break;
        }
        // An unmatched "[" and everything after it stay literal text.
        if (j >= n) {
            literal += text.mid(i);
            break;
        }
        if (!literal.isEmpty()) {
            parts.push_back({literal, nullptr});
            literal.clear();
        }
        // The brackets are dropped: "Total: [SUM(d0."Qty")] pcs" gives "Total: ", the parsed sum
        // and " pcs". An empty "[]" parses to an Invalid node, and a node-limit Exception from
        // Parse passes on to the caller.
        parts.push_back({QString(), TReportExpr::Parse(text.mid(i + 1, j - i - 1))});
        i = j + 1;
    }
    if (!literal.isEmpty())
        parts.push_back({literal, nullptr});
    return parts;
}
