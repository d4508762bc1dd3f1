#include "pdftounicode.h"

#include <QChar>
#include <QString>
#include <utility>

namespace {

// The CJK radicals supplement has no decompositions: the unified ideographs whose glyphs the
// Chinese faces share with these radicals.
constexpr std::pair<char16_t, char16_t> SupplementRadicals[] = {
    {0x2E82, 0x4E5B}, {0x2E83, 0x4E5A}, {0x2E85, 0x4EBB}, {0x2E89, 0x5202}, {0x2E8B, 0x353E}, {0x2E8E, 0x5140},
    {0x2E8F, 0x5C23}, {0x2E90, 0x5C22}, {0x2E92, 0x5DF3}, {0x2E93, 0x5E7A}, {0x2E94, 0x5F51}, {0x2E95, 0x5F50},
    {0x2E96, 0x5FC4}, {0x2E98, 0x624C}, {0x2E99, 0x6535}, {0x2E9B, 0x65E1}, {0x2E9E, 0x6B7A}, {0x2E9F, 0x6BCD},
    {0x2EA0, 0x6C11}, {0x2EA1, 0x6C35}, {0x2EA3, 0x706C}, {0x2EA4, 0x722B}, {0x2EA6, 0x4E2C}, {0x2EA8, 0x72AD},
    {0x2EAB, 0x7F52}, {0x2EAD, 0x793B}, {0x2EAF, 0x7CF9}, {0x2EB0, 0x7E9F}, {0x2EB1, 0x7F53}, {0x2EB2, 0x7F52},
    {0x2EB3, 0x34C1}, {0x2EB9, 0x8002}, {0x2EBA, 0x8080}, {0x2EBE, 0x8279}, {0x2EC1, 0x864E}, {0x2EC2, 0x8864},
    {0x2EC3, 0x8980}, {0x2EC5, 0x89C1}, {0x2EC6, 0x89D2}, {0x2EC8, 0x8BA0}, {0x2EC9, 0x8D1D}, {0x2ECB, 0x8F66},
    {0x2ECC, 0x8FB6}, {0x2ED0, 0x9485}, {0x2ED1, 0x9577}, {0x2ED2, 0x9578}, {0x2ED3, 0x957F}, {0x2ED4, 0x95E8},
    {0x2ED6, 0x961D}, {0x2ED8, 0x9752}, {0x2ED9, 0x97E6}, {0x2EDA, 0x9875}, {0x2EDB, 0x98CE}, {0x2EDC, 0x98DE},
    {0x2EDD, 0x98DF}, {0x2EDF, 0x98E0}, {0x2EE0, 0x9963}, {0x2EE2, 0x9A6C}, {0x2EE3, 0x9AA8}, {0x2EE4, 0x9B3C},
    {0x2EE5, 0x9C7C}, {0x2EE6, 0x9E1F}, {0x2EE7, 0x5364}, {0x2EE8, 0x9EA6}, {0x2EE9, 0x9EC4}, {0x2EEA, 0x9EFE},
    {0x2EEB, 0x6589}, {0x2EEC, 0x9F50}, {0x2EEE, 0x9F7F}, {0x2EEF, 0x7ADC}, {0x2EF0, 0x9F99}, {0x2EF1, 0x9F9C},
    {0x2EF2, 0x4E80}, {0x2EF3, 0x9F9F},
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The four-digit hex code at text[at] ("<XXXX>" without the brackets); -1 when it is not one.
int codeAt(const QByteArray &text, qsizetype at)
{
    if (at + 5 > text.size() || text[at - 1] != '<' || text[at + 4] != '>')
        return -1;
    int code = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = hexDigit(text[at + i]);
        if (d < 0)
            return -1;
        code = code * 16 + d;
    }
    return code;
}

bool replaceCode(QByteArray &text, qsizetype at)
{
    const int code = codeAt(text, at);
    if (code < 0)
        return false;
    const char16_t ideograph = TPdfToUnicode::Ideograph(char16_t(code));
    if (ideograph == code)
        return false;
    const QByteArray hex = QByteArray::number(int(ideograph), 16).toUpper().rightJustified(4, '0');
    text.replace(at, 4, hex);
    return true;
}

// One line of a bfrange section: "<first> <last> <code>" or "<first> <last> [<code> <code> ...]".
int mendRange(QByteArray &pdf, qsizetype from, qsizetype to)
{
    const qsizetype first = pdf.indexOf('<', from);
    const qsizetype second = pdf.indexOf('<', first + 1);
    const qsizetype third = pdf.indexOf('<', second + 1);
    if (first < 0 || second < 0 || third < 0 || third >= to)
        return 0;
    const qsizetype bracket = pdf.indexOf('[', second);
    if (bracket >= 0 && bracket < third) {
        int mended = 0;
        for (qsizetype at = third; at >= 0 && at < to; at = pdf.indexOf('<', at + 1))
            mended += replaceCode(pdf, at + 1);
        return mended;
    }
    // a run of consecutive codes is kept as it is unless it is a single glyph: its codes after
    // the first follow from the first
    if (codeAt(pdf, first + 1) < 0 || codeAt(pdf, first + 1) != codeAt(pdf, second + 1))
        return 0;
    return replaceCode(pdf, third + 1);
}

} // namespace

char16_t TPdfToUnicode::Ideograph(char16_t codePoint)
{
    if (codePoint >= 0x2F00 && codePoint <= 0x2FDF) {
        // the Kangxi radical for doors decomposes to the traditional form; the Chinese faces
        // share its glyph with the simplified one
        if (codePoint == 0x2F3E)
            return 0x6237;
        const QString decomposed = QChar(codePoint).decomposition();
        return decomposed.size() == 1 ? decomposed.at(0).unicode() : codePoint;
    }
    for (const auto &[radical, ideograph] : SupplementRadicals)
        if (radical == codePoint)
            return ideograph;
    return codePoint;
}

int TPdfToUnicode::Mend(QByteArray &pdf)
{
    int mended = 0;
    for (qsizetype begin = pdf.indexOf("beginbfrange"); begin >= 0; begin = pdf.indexOf("beginbfrange", begin + 1)) {
        const qsizetype end = pdf.indexOf("endbfrange", begin);
        if (end < 0)
            break;
        for (qsizetype line = pdf.indexOf('\n', begin) + 1; line > 0 && line < end;) {
            qsizetype next = pdf.indexOf('\n', line);
            if (next < 0 || next > end)
                next = end;
            mended += mendRange(pdf, line, next);
            line = next + 1;
        }
        begin = end;
    }
    return mended;
}
