#include "reportfile.h"

#include "data/errors.h"

#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {

const QString RootTag = QStringLiteral("TfrxReport");

void escapeInto(QByteArray &out, const QString &text)
{
    QString esc;
    esc.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || c == QLatin1Char('&') || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>'))
            esc += QStringLiteral("&#%1;").arg(u);
        else
            esc += c;
    }
    out += esc.toUtf8();
}

void writeNode(QByteArray &out, const TReportNode &node, int depth)
{
    out += QByteArray(depth * 2, ' ');
    out += '<';
    out += node.Tag().toUtf8();
    for (const auto &a : node.Attributes()) {
        out += ' ';
        out += a.first.toUtf8();
        out += "=\"";
        escapeInto(out, a.second);
        out += '"';
    }
    if (node.Children().empty()) {
        out += "/>\r\n";
        return;
    }
    out += ">\r\n";
    for (const auto &c : node.Children())
        writeNode(out, *c, depth + 1);
    out += QByteArray(depth * 2, ' ');
    out += "</";
    out += node.Tag().toUtf8();
    out += ">\r\n";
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
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        const uchar lead = uchar(bytes[i]);
        if (lead < 0x81)
            continue;
        const uchar trail = uchar(bytes[++i]);
        ++pairs;
        if (((lead >= 0xA1 && lead <= 0xA9) || (lead >= 0xB0 && lead <= 0xD7)) && trail >= 0xA1)
            ++common;
    }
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
        if (rest.startsWith(u"<!") || rest.startsWith(u"</"))
            continue;
        qsizetype j = i;
        while (j < n && !text[j].isSpace() && text[j] != QLatin1Char('>') && text[j] != QLatin1Char('/'))
            ++j;
        const QStringView tag = text.mid(i, j - i);
        int count = 0;
        QChar quote;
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

QString TReportFile::Decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GBK");
    if (!gbk.isValid())
        return QString::fromLatin1(bytes);
    text = gbk(bytes);
    if (looksLikeCodePage1251(bytes, gbk.hasError())) {
        QStringDecoder cyrillic("windows-1251");
        if (cyrillic.isValid())
            return cyrillic(bytes);
    }
    return text;
}

std::unique_ptr<TReportNode> TReportFile::Load(const QByteArray &bytes)
{
    if (bytes.size() > MaxBytes)
        throw Exception(QStringLiteral("报表模板太大(%1 MB),不能打开.").arg(bytes.size() / (1024 * 1024)));
    if (bytes.trimmed().isEmpty())
        throw Exception(QStringLiteral("这不是报表模板."));
    QString text = Decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    checkAttributeCounts(text);
    QXmlStreamReader xml(text);
    std::unique_ptr<TReportNode> root;
    std::vector<TReportNode *> stack;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (int(stack.size()) >= MaxDepth)
                throw Exception(QStringLiteral("报表模板的层次太深,不能打开."));
            auto node = std::make_unique<TReportNode>(xml.name().toString());
            for (const QXmlStreamAttribute &a : xml.attributes())
                node->SetAttr(a.qualifiedName().toString(), a.value().toString());
            TReportNode *raw = node.get();
            if (stack.empty()) {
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
            if (!stack.empty())
                stack.pop_back();
        }
    }
    if (xml.hasError())
        throw Exception(QStringLiteral("报表模板已损坏,不能打开:\r\n%1 (第%2行)").arg(xml.errorString()).arg(xml.lineNumber()));
    if (!root)
        throw Exception(QStringLiteral("这不是报表模板."));
    return root;
}

QByteArray TReportFile::Save(const TReportNode &root)
{
    QByteArray out("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n");
    writeNode(out, root, 0);
    return out;
}

std::unique_ptr<TReportNode> TReportFile::LoadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("无法打开报表文件 \"%1\": %2").arg(path, file.errorString()));
    if (file.size() > MaxBytes)
        throw Exception(QStringLiteral("报表模板太大(%1 MB),不能打开.").arg(file.size() / (1024 * 1024)));
    return Load(file.readAll());
}

void TReportFile::SaveFile(const TReportNode &root, const QString &path)
{
    QFile file(path);
    const QByteArray bytes = Save(root);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("无法写入报表文件 \"%1\": %2").arg(path, file.errorString()));
}
