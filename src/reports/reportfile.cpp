/*
 * Reads report templates, XML documents rooted at TfrxReport, into a TReportNode tree and writes
 * them back, keeping what a plain XML round trip would lose: comments, CDATA, processing
 * instructions, the declaration, the line ending, the byte order mark and the code page. Load
 * checks size, attribute counts and depth, decodes the bytes, hides control-character references
 * from QXmlStreamReader, builds the tree while gathering non-element pieces into each node's
 * leading and inner lists, then restores the controls. Save lays the tree out with writeNode and
 * encodes it using the TReportForm that Load recorded. ReadFile and WriteFile do the disk access,
 * the latter through QSaveFile.
 */
#include "reportfile.h"

#include "data/errors.h"

#include <algorithm>

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {

const QString RootTag = QStringLiteral("TfrxReport");

void escapeInto(QString &out, const QString &text)
{
    for (QChar c : text) {
        const ushort u = c.unicode();
        // Values are written inside double quotes, so the single quote stays as is; tab, line feed
        // and carriage return are escaped with the other control characters: "a&b" becomes a&#38;b
        // and a line feed becomes &#10;.
        if (u < 0x20 || c == QLatin1Char('&') || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>'))
            out += QStringLiteral("&#%1;").arg(u);
        else
            out += c;
    }
}

void writeNode(QString &out, const TReportNode &node, int depth, const QString &eol)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    // Leading pieces, such as comments gathered before the element, are written at the element's
    // own indent.
    for (const QString &piece : node.Leading())
        out += indent + piece + eol;
    out += indent + QLatin1Char('<') + node.Tag();
    for (const auto &a : node.Attributes()) {
        out += QLatin1Char(' ') + a.first + QStringLiteral("=\"");
        escapeInto(out, a.second);
        out += QLatin1Char('"');
    }
    if (node.Children().empty() && node.Inner().isEmpty()) {
        out += QStringLiteral("/>") + eol;
        return;
    }
    const QString end = QStringLiteral("</") + node.Tag() + QLatin1Char('>') + eol;
    if (node.Children().empty() && node.Inner().size() == 1) {
        // an element holding just a text keeps it on its line, unchanged
        out += QLatin1Char('>') + node.Inner().front() + end;
        return;
    }
    out += QLatin1Char('>') + eol;
    // Child elements come first and the inner pieces, each indented two more spaces, after them;
    // at depth 2 the tag is indented 4 spaces.
    for (const auto &c : node.Children())
        writeNode(out, *c, depth + 1, eol);
    for (const QString &piece : node.Inner())
        out += indent + QStringLiteral("  ") + piece + eol;
    out += indent + end;
}

// The document in the code page; a character the code page lacks becomes a numeric
// character reference (the markup around such characters is always a value or a text). The
// converters put a substitute in for such a character, so a text is known to fit when it
// reads back the same.
QByteArray encode(const QString &doc, const TReportForm &form)
{
    // UTF-8 and an empty codec both write UTF-8, with the EF BB BF mark only when the form had it;
    // an unknown code page name below falls back to UTF-8 with no mark.
    if (form.Codec == "UTF-8" || form.Codec.isEmpty())
        return (form.Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + doc.toUtf8();
    QStringEncoder encoder(form.Codec.constData(), QStringEncoder::Flag::Stateless);
    if (!encoder.isValid())
        return doc.toUtf8();
    auto fits = [&](QStringView text) {
        QStringEncoder to(form.Codec.constData(), QStringEncoder::Flag::Stateless);
        QStringDecoder from(form.Codec.constData(), QStringDecoder::Flag::Stateless);
        const QByteArray bytes = to(text);
        return !to.hasError() && QString(from(bytes)) == text;
    };
    // The whole document is tried first; only when it does not fit are characters tried one at a
    // time.
    if (fits(doc))
        return encoder(doc);
    QString escaped;
    escaped.reserve(doc.size());
    for (qsizetype i = 0; i < doc.size(); ++i) {
        // A surrogate pair is tested and escaped as one code point, giving one reference with the
        // full decimal value; ASCII is never escaped.
        const qsizetype length = doc[i].isHighSurrogate() && i + 1 < doc.size() && doc[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView ch = QStringView(doc).mid(i, length);
        if (ch.front().unicode() >= 0x80 && !fits(ch))
            escaped += QStringLiteral("&#%1;").arg(ch.toUcs4().front());
        else
            escaped += ch;
        i += length - 1;
    }
    return encoder(escaped);
}

// Control characters other than tab, line feed and carriage return cannot stand in XML 1.0,
// yet "&#N;" is how templates hold them (the old program writes them so): before reading,
// such references become the noncharacters U+FDD0 + N, and afterwards the characters again.
constexpr ushort ControlBase = 0xFDD0;

// Tab (9), line feed (10) and carriage return (13) are allowed in XML 1.0 and pass through.
bool isControl(uint c) { return c < 0x20 && c != 9 && c != 10 && c != 13; }

bool protectControls(QString &text)
{
    if (!text.contains(QStringLiteral("&#")))
        return false;
    QString out;
    out.reserve(text.size());
    bool any = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A reference is "&#" with up to six decimal digits, or "&#x" with up to six hex digits,
        // then ";": "&#1;" becomes U+FDD1 and "&#x1F;" U+FDEF. Anything else, including references
        // to allowed characters, is copied unchanged for the reader.
        if (text[i] == QLatin1Char('&') && i + 2 < n && text[i + 1] == QLatin1Char('#')) {
            qsizetype j = i + 2;
            const bool hex = text[j] == QLatin1Char('x') || text[j] == QLatin1Char('X');
            if (hex)
                ++j;
            const qsizetype digits = j;
            auto digit = [hex](QChar c) {
                const ushort u = c.unicode();
                return (u >= '0' && u <= '9') || (hex && ((u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')));
            };
            while (j < n && j - digits < 6 && digit(text[j]))
                ++j;
            bool ok = false;
            const uint value = j > digits && j < n && text[j] == QLatin1Char(';') ? text.mid(digits, j - digits).toUInt(&ok, hex ? 16 : 10) : 0;
            if (ok && isControl(value)) {
                out += QChar(ushort(ControlBase + value));
                // i moves to the ";", which the loop's ++i then steps past.
                i = j;
                any = true;
                continue;
            }
        }
        out += text[i];
    }
    if (any)
        text = out;
    return any;
}

void restoreControls(TReportNode &node)
{
    auto protectedChar = [](QChar c) { return c.unicode() >= ControlBase && c.unicode() < ControlBase + 0x20; };
    // The attributes are copied first, so the loop does not walk the list that SetAttr changes.
    const auto attrs = node.Attributes();
    for (const auto &a : attrs)
        if (std::any_of(a.second.begin(), a.second.end(), protectedChar)) {
            // In attribute values the protected character becomes the raw control character again,
            // which escapeInto writes back as a reference.
            QString value = a.second;
            for (QChar &c : value)
                if (protectedChar(c))
                    c = QChar(ushort(c.unicode() - ControlBase));
            node.SetAttr(a.first, value);
        }
    // Text pieces hold markup as written, so there the protected character becomes reference text
    // again: U+FDD1 gives "&#1;", and a hex reference comes back in decimal.
    auto asReferences = [&](const QStringList &pieces) {
        QStringList out;
        for (const QString &piece : pieces) {
            QString text;
            for (QChar c : piece)
                text += protectedChar(c) ? QStringLiteral("&#%1;").arg(c.unicode() - ControlBase) : QString(c);
            out << text;
        }
        return out;
    };
    node.SetLeading(asReferences(node.Leading()));
    node.SetInner(asReferences(node.Inner()));
    for (const auto &c : node.Children())
        restoreControls(*c);
}

QString escapeText(QStringView text)
{
    QString out;
    // Character data is kept as markup so writeNode can copy it verbatim; quotes need no escaping
    // outside attributes.
    for (QChar c : text)
        out += c == QLatin1Char('&') ? QStringLiteral("&amp;") : c == QLatin1Char('<') ? QStringLiteral("&lt;")
             : c == QLatin1Char('>')  ? QStringLiteral("&gt;")
                                      : QString(c);
    return out;
}

// Whether bytes that are not UTF-8 are Russian code page 1251 text rather than Chinese code
// page 936 text. Every byte above ASCII must be a Cyrillic letter or the punctuation Russian
// texts use; Chinese bytes fall on the symbols of A1 to BF about as often as on letters. And
// read as code page 936 the bytes must be invalid (invalidGbk) or mostly rare characters:
// Chinese text is nearly all common characters, whose first byte is A1 to A9 or B0 to D7,
// while a Russian pair mostly begins with a lower-case letter, E0 and up.
bool looksLikeCodePage1251(const QByteArray &bytes, bool invalidGbk)
{
    int letters = 0;
    for (const char ch : bytes) {
        const uchar c = uchar(ch);
        if (c < 0x80)
            continue;
        // Bytes of C0 and up, A8 and B8 count as letters, the listed values as allowed
        // punctuation, and any other byte above 7F rules out code page 1251; pure ASCII is never
        // taken as 1251.
        if (c >= 0xC0 || c == 0xA8 || c == 0xB8)
            ++letters;
        else if (c != 0x84 && c != 0x93 && c != 0x94 && c != 0x96 && c != 0x97 && c != 0xA0 && c != 0xAB && c != 0xB9 && c != 0xBB)
            return false;
    }
    if (letters == 0)
        return false;
    if (invalidGbk)
        return true;
    int pairs = 0, common = 0;
    // A byte of 81 or more starts a pair with the byte after it; a lone lead byte at the end is
    // not counted.
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        const uchar lead = uchar(bytes[i]);
        if (lead < 0x81)
            continue;
        const uchar trail = uchar(bytes[++i]);
        ++pairs;
        if (((lead >= 0xA1 && lead <= 0xA9) || (lead >= 0xB0 && lead <= 0xD7)) && trail >= 0xA1)
            ++common;
    }
    // Fewer than half the pairs may be common: with 10 pairs, 4 common give 8 < 10 and code page
    // 1251, while 5 common give 10 < 10, false, so GBK stays.
    return common * 2 < pairs;
}

// Refuses an element with more attributes than MaxAttributes before the XML reader sees it:
// the reader's time grows with the square of an element's attributes. One pass over the text;
// comments, CDATA sections and processing instructions are skipped, anything else malformed is
// left to the reader.
void checkAttributeCounts(QStringView text)
{
    const qsizetype n = text.size();
    auto skipTo = [&](qsizetype from, QStringView end) {
        const qsizetype at = text.indexOf(end, from);
        // An unterminated comment, CDATA section or instruction jumps to the end, which ends the
        // scan.
        return at < 0 ? n : at + end.size();
    };
    for (qsizetype i = text.indexOf(QLatin1Char('<')); i >= 0 && i < n; i = text.indexOf(QLatin1Char('<'), i)) {
        const QStringView rest = text.mid(i);
        if (rest.startsWith(u"<!--")) {
            i = skipTo(i + 4, u"-->");
            continue;
        }
        if (rest.startsWith(u"<![CDATA[")) {
            i = skipTo(i + 9, u"]]>");
            continue;
        }
        if (rest.startsWith(u"<?")) {
            i = skipTo(i + 2, u"?>");
            continue;
        }
        ++i;
        // End tags and declarations such as <!DOCTYPE have no attributes to count; the scan
        // resumes at the next "<".
        if (rest.startsWith(u"<!") || rest.startsWith(u"</"))
            continue;
        qsizetype j = i;
        while (j < n && !text[j].isSpace() && text[j] != QLatin1Char('>') && text[j] != QLatin1Char('/'))
            ++j;
        const QStringView tag = text.mid(i, j - i);
        int count = 0;
        QChar quote;
        // Every "=" outside quotes up to the closing ">" counts as an attribute, so <a x="1"
        // y="p=q"> counts 2.
        for (; j < n; ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('=')) {
                ++count;
            } else if (c == QLatin1Char('>')) {
                break;
            }
        }
        if (count > TReportFile::MaxAttributes)
            throw Exception(QStringLiteral("报表模板的元素 %1 有 %2 个属性, 超过了 %3 个的上限, 不能打开.")
                                .arg(tag.left(40).toString())
                                .arg(count)
                                .arg(TReportFile::MaxAttributes));
        i = j;
    }
}

} // namespace

QString TReportFile::Decode(const QByteArray &bytes, QByteArray *codec)
{
    QByteArray scratch;
    // The chosen codec is written to used whether or not the caller asked for it.
    QByteArray &used = codec ? *codec : scratch;
    used = "UTF-8";
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // UTF-8 is kept when every byte sequence decodes.
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GBK");
    // Without a GBK decoder the bytes are read as Latin-1 and the codec stays reported as UTF-8.
    if (!gbk.isValid())
        return QString::fromLatin1(bytes);
    text = gbk(bytes);
    used = "GBK";
    // A GBK decoding error counts as evidence for code page 1251; if the windows-1251 decoder is
    // missing, the GBK text is kept.
    if (looksLikeCodePage1251(bytes, gbk.hasError())) {
        QStringDecoder cyrillic("windows-1251");
        if (cyrillic.isValid()) {
            used = "windows-1251";
            return cyrillic(bytes);
        }
    }
    return text;
}

std::unique_ptr<TReportNode> TReportFile::Load(const QByteArray &bytes, TReportForm *form)
{
    if (bytes.size() > MaxBytes)
        throw Exception(QStringLiteral("报表模板太大(%1 MB),不能打开.").arg(bytes.size() / (1024 * 1024)));
    if (bytes.trimmed().isEmpty())
        throw Exception(QStringLiteral("这不是报表模板."));
    TReportForm read;
    QString text = Decode(bytes, &read.Codec);
    // The mark is taken from the raw bytes; U+FEFF is removed from the text in case the decoder
    // kept it.
    read.Bom = bytes.startsWith("\xEF\xBB\xBF");
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    checkAttributeCounts(text);
    // The line ending follows the first line feed: one preceded by a carriage return gives "\r\n".
    // With no line feed, LineEnd keeps the value TReportForm starts with.
    const qsizetype lineFeed = bytes.indexOf('\n');
    if (lineFeed >= 0)
        read.LineEnd = lineFeed > 0 && bytes[lineFeed - 1] == '\r' ? QByteArray("\r\n") : QByteArray("\n");
    read.Declaration.clear();
    // Runs after checkAttributeCounts and before the reader sees the text; controls records
    // whether restoreControls is needed at the end.
    const bool controls = protectControls(text);
    QXmlStreamReader xml(text);
    std::unique_ptr<TReportNode> root;
    std::vector<TReportNode *> stack;
    // comments, CDATA and text met since the last tag, and the text being gathered
    QStringList pieces;
    QString chars;
    // Text is trimmed and whitespace-only runs are dropped, so indentation between elements is not
    // kept; writeNode lays it out again.
    auto flush = [&] {
        if (!chars.trimmed().isEmpty())
            pieces << chars.trimmed();
        chars.clear();
    };
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (int(stack.size()) >= MaxDepth)
                throw Exception(QStringLiteral("报表模板的层次太深,不能打开."));
            auto node = std::make_unique<TReportNode>(xml.name().toString());
            for (const QXmlStreamAttribute &a : xml.attributes())
                node->SetAttr(a.qualifiedName().toString(), a.value().toString());
            // Pieces since the last tag become this element's leading list: in
            // <a><!--c--><b/>x</a>, the comment goes to b, and "x" becomes a's inner text when
            // </a> is read.
            flush();
            node->SetLeading(pieces);
            pieces.clear();
            TReportNode *raw = node.get();
            if (stack.empty()) {
                // A second top-level element stops the reading; it and everything after it are
                // left out of the tree.
                if (root)
                    break;
                if (raw->Tag() != RootTag)
                    throw Exception(QStringLiteral("这不是报表模板(根元素是 %1).").arg(raw->Tag()));
                root = std::move(node);
            } else {
                stack.back()->AddChild(std::move(node));
            }
            stack.push_back(raw);
        } else if (token == QXmlStreamReader::EndElement) {
            flush();
            if (!stack.empty()) {
                stack.back()->SetInner(pieces);
                stack.pop_back();
            }
            pieces.clear();
        } else if (token == QXmlStreamReader::StartDocument) {
            // The declaration is the text up to where the reader stands after it, kept verbatim
            // for Save.
            read.Declaration = text.left(xml.characterOffset());
        } else if (token == QXmlStreamReader::Characters) {
            if (xml.isCDATA()) {
                flush();
                pieces << QStringLiteral("<![CDATA[") + xml.text().toString() + QStringLiteral("]]>");
            } else {
                chars += escapeText(xml.text());
            }
        } else if (token == QXmlStreamReader::EntityReference) {
            // An entity reference the reader reports is kept as written, &name;, in the gathered
            // text.
            chars += QLatin1Char('&') + xml.name().toString() + QLatin1Char(';');
        } else if (token == QXmlStreamReader::Comment) {
            flush();
            pieces << QStringLiteral("<!--") + xml.text().toString() + QStringLiteral("-->");
        } else if (token == QXmlStreamReader::ProcessingInstruction) {
            flush();
            const QString data = xml.processingInstructionData().toString();
            pieces << QStringLiteral("<?") + xml.processingInstructionTarget().toString()
                          + (data.isEmpty() ? QString() : QLatin1Char(' ') + data) + QStringLiteral("?>");
        } else if (token == QXmlStreamReader::DTD) {
            flush();
            pieces << xml.text().toString();
        }
    }
    if (xml.hasError())
        throw Exception(QStringLiteral("报表模板已损坏,不能打开:\r\n%1 (第%2行)").arg(xml.errorString()).arg(xml.lineNumber()));
    if (!root)
        throw Exception(QStringLiteral("这不是报表模板."));
    // what follows the root element stays with it
    flush();
    // Comments or text after the root's end tag are appended to the root's inner pieces.
    if (!pieces.isEmpty())
        root->SetInner(root->Inner() + pieces);
    if (controls)
        restoreControls(*root);
    // The caller's form is written only when loading succeeds.
    if (form)
        *form = read;
    return root;
}

QByteArray TReportFile::Save(const TReportNode &root, const TReportForm &form)
{
    const QString eol = QString::fromLatin1(form.LineEnd);
    QString doc;
    if (!form.Declaration.isEmpty())
        doc += form.Declaration + eol;
    writeNode(doc, root, 0, eol);
    return encode(doc, form);
}

void TReportFile::CheckSize(qsizetype size)
{
    // The size is shown in MB with one decimal and the limit in whole MB.
    if (size > MaxBytes)
        throw Exception(QStringLiteral("报表模板有 %1 MB, 超过了 %2 MB 的上限, 不能保存.")
                            .arg(QString::number(double(size) / (1024 * 1024), 'f', 1))
                            .arg(MaxBytes / (1024 * 1024)));
}

QByteArray TReportFile::ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("无法打开报表文件 \"%1\": %2").arg(path, file.errorString()));
    // The size is checked before readAll, so an oversized file is not read into memory.
    if (file.size() > MaxBytes)
        throw Exception(QStringLiteral("报表模板太大(%1 MB),不能打开.").arg(file.size() / (1024 * 1024)));
    return file.readAll();
}

std::unique_ptr<TReportNode> TReportFile::LoadFile(const QString &path, TReportForm *form) { return Load(ReadFile(path), form); }

void TReportFile::SaveFile(const TReportNode &root, const QString &path, const TReportForm &form)
{
    const QByteArray bytes = Save(root, form);
    // The encoded bytes are measured, so an oversized template is refused before the file on disk
    // is touched.
    CheckSize(bytes.size());
    WriteFile(bytes, path);
}

void TReportFile::WriteFile(const QByteArray &bytes, const QString &path)
{
    QSaveFile file(path);
    // QSaveFile replaces the file only on commit, so any failure leaves the previous file as it
    // was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("无法写入报表文件 \"%1\": %2").arg(path, file.errorString()));
}
