/*
 * Turns a hand-held terminal's file into scan lines in two stages. ReadText checks the file on
 * disk and decodes its bytes, refusing anything that is not text with an EPlainError naming the
 * file. Parse splits the text into lines and each line into code, time and place. Read joins the
 * two around the line limits, counting lines on the decoded text so that a huge file is refused or
 * confirmed before any RScanLine is built. Decoding tries UTF-16 with a byte order mark first,
 * then UTF-8 with or without its mark, then GBK.
 */
#include "scanfile.h"

#include "data/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace {

QString unquoted(QStringView field)
{
    // Trims the field, then strips one pair of enclosing double quotes and turns doubled quotes
    // inside into single ones: "a""b" becomes a"b. A lone quote stays as it is, since at least two
    // characters are needed.
    field = field.trimmed();
    if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"'))
        return field.sliced(1, field.size() - 2).toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return field.toString();
}

QDateTime timeOf(const QString &text)
{
    // Formats are tried in this order and the first valid parse wins. Text matching none gives an
    // invalid time, which lineOf treats as a line that does not fit.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy/MM/dd HH:mm:ss", "yyyy/M/d H:mm:ss", "yyyy/M/d H:mm",
                               "yyyy-MM-ddTHH:mm:ss", "yyyyMMddHHmmss"}) {
        const QDateTime t = QDateTime::fromString(text, QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return {};
}

RScanLine lineOf(QStringView line)
{
    // A line without a comma is a bare code, kept exactly as read, surrounding spaces included.
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0)
        return {line.toString(), {}, {}};
    const QList<QStringView> fields = line.split(u',');
    // Four or more fields: the whole line, commas included, becomes the code.
    if (fields.size() > 3)
        return {line.toString(), {}, {}};
    // Two fields give an empty place. Unlike a bare code, a field code is trimmed and unquoted.
    RScanLine r{unquoted(fields[0]), {}, fields.size() > 2 ? unquoted(fields[2]) : QString()};
    const QString time = unquoted(fields[1]);
    // An empty time field leaves Time invalid and the line is still split. A time that does not
    // parse makes the whole line the code, so A1,soon gives the code A1,soon.
    if (!time.isEmpty()) {
        r.Time = timeOf(time);
        if (!r.Time.isValid())
            return {line.toString(), {}, {}};
    }
    return r;
}

// Calls take with each line of the text, without its end (LF, CR LF or CR).
template <typename Take> void forEachLine(QStringView text, Take take)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        take(text.sliced(start, i - start));
        // CR LF counts as one line end, while a lone CR or LF each end a line, so a CR CR between
        // a and b yields a, an empty line, then b.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line end is still taken; text that ends in a line end adds no empty
    // line after it.
    if (start < n)
        take(text.sliced(start));
}

[[noreturn]] void refuse(const QString &fileName, const QString &what)
{
    throw EPlainError(QStringLiteral("不能导入盘点机文件 %1:\r\n%2").arg(QDir::toNativeSeparators(fileName), what));
}

// What a file of another kind is, by its first bytes; empty when not recognised.
QString kindOf(const QByteArray &bytes)
{
    const std::pair<const char *, const char *> kinds[] = {
        {"\x89PNG", "它是 PNG 图片"},         {"\xFF\xD8\xFF", "它是 JPEG 图片"},
        {"GIF8", "它是 GIF 图片"},           {"BM", "它是 BMP 图片"},
        {"PK\x03\x04", "它是压缩文件 (zip)"}, {"%PDF", "它是 PDF 文档"},
        {"\xD0\xCF\x11\xE0", "它是 Office 文档"}, {"\x7F" "ELF", "它是程序文件"},
        {"MZ", "它是程序文件"},              {"SQLite format 3", "它是数据库文件"}};
    for (const auto &[magic, kind] : kinds)
        if (bytes.startsWith(magic))
            return QString::fromUtf8(kind);
    return {};
}

// Zero bytes in every second place of the first ones: UTF-16 written without its byte order mark.
bool looksUtf16(const QByteArray &bytes)
{
    // Looks at an even number of bytes, at most 4096: for an 11-byte file, the first 10.
    const qsizetype n = std::min<qsizetype>(bytes.size() & ~qsizetype(1), 4096);
    if (n < 2)
        return false;
    qsizetype even = 0, odd = 0;
    for (qsizetype i = 0; i < n; i += 2) {
        even += bytes[i] == '\0';
        odd += bytes[i + 1] == '\0';
    }
    const qsizetype pairs = n / 2;
    // Either byte order counts if at least three quarters of the pairs have a zero in one place
    // and none has a zero in the other. For 100 pairs, 75 zero odd bytes with no zero even byte
    // passes; 74 does not.
    return (odd * 4 >= pairs * 3 && even == 0) || (even * 4 >= pairs * 3 && odd == 0);
}

QString decoded(const QByteArray &bytes, const QString &fileName)
{
    // A byte order mark decides UTF-16. The mark is skipped, and an odd byte count is refused as
    // well as bytes the decoder cannot turn into characters.
    const bool little = bytes.startsWith("\xFF\xFE");
    if (little || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        QString text = utf16.decode(QByteArrayView(bytes).sliced(2));
        if (utf16.hasError() || bytes.size() % 2)
            refuse(fileName, QStringLiteral("它标明是 UTF-16 文本, 但其中有不成字符的字节."));
        // A zero character only shows up after decoding, so it is checked here rather than on the
        // bytes.
        if (text.contains(QChar(0)))
            refuse(fileName, QStringLiteral("它含有二进制数据 (值为 0 的字符), 不是文本文件."));
        return text;
    }
    // Known other formats are named before the zero-byte check, so a picture is reported as a
    // picture rather than as binary data.
    const QString kind = kindOf(bytes);
    if (!kind.isEmpty())
        refuse(fileName, kind + QStringLiteral(", 不是盘点机的文本文件."));
    // Without a mark, any zero byte rules out UTF-8 and GBK text; looksUtf16 only chooses which
    // message is shown.
    if (bytes.contains('\0')) {
        if (looksUtf16(bytes))
            refuse(fileName, QStringLiteral("它是没有字节顺序标记的 UTF-16 文本; 请另存为 UTF-8 后再导入."));
        refuse(fileName, QStringLiteral("它含有二进制数据 (值为 0 的字节), 不是文本文件."));
    }
    // A UTF-8 mark is skipped, and the same body is also what GBK decodes below.
    const QByteArrayView body = bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(body);
    // Only text that fails strict UTF-8 decoding goes on to GBK.
    if (!utf8.hasError())
        return text;
    text.clear();
    QStringDecoder gbk("GBK");
    text = gbk.decode(body);
    // the code page maps bytes it leaves undefined to the private use area
    const bool undefined = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QChar::ReplacementCharacter || (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF);
    });
    if (gbk.hasError() || undefined)
        refuse(fileName, QStringLiteral("它既不是 UTF-8 也不是 GBK (代码页 936) 编码的文本."));
    return text;
}

} // namespace

QString TScanFile::ReadText(const QString &fileName)
{
    const QFileInfo info(fileName);
    // Existence follows a link to its target while isSymLink looks at the link itself, so a
    // dangling link is reported as such.
    if (!info.exists())
        refuse(fileName, info.isSymLink() ? QStringLiteral("它是指向不存在的文件的链接.") : QStringLiteral("文件不存在."));
    if (info.isDir())
        refuse(fileName, QStringLiteral("它是文件夹, 不是文件."));
    if (!info.isFile())
        refuse(fileName, QStringLiteral("它不是普通文件 (是设备、管道或套接字)."));
    if (info.size() == 0)
        refuse(fileName, QStringLiteral("文件是空的, 没有扫描记录."));
    // The size is rounded up to whole megabytes in the message: 64 MB plus one byte is shown as
    // 65.
    if (info.size() > MaxBytes)
        refuse(fileName, QStringLiteral("文件太大 (%1 MB), 一次最多导入 %2 MB; 请分成几个文件导入.")
                             .arg((info.size() + 1024 * 1024 - 1) / (1024 * 1024))
                             .arg(MaxBytes / (1024 * 1024)));
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        refuse(fileName, QStringLiteral("无法打开: ") + f.errorString());
    // read no further than the limit, should the file grow meanwhile
    const QByteArray bytes = f.read(MaxBytes + 1);
    if (bytes.size() > MaxBytes)
        refuse(fileName, QStringLiteral("文件太大, 一次最多导入 %1 MB; 请分成几个文件导入.").arg(MaxBytes / (1024 * 1024)));
    // A file that reported a size but reads as empty was either emptied meanwhile or failed to
    // read; the device's error state picks the message.
    if (bytes.isEmpty())
        refuse(fileName, f.error() != QFileDevice::NoError ? QStringLiteral("无法读取: ") + f.errorString()
                                                           : QStringLiteral("文件是空的, 没有扫描记录."));
    return decoded(bytes, fileName);
}

qsizetype TScanFile::CountLines(QStringView text)
{
    qsizetype lines = 0;
    forEachLine(text, [&lines](QStringView) { ++lines; });
    return lines;
}

std::vector<RScanLine> TScanFile::Read(const QString &fileName, const std::function<bool(qsizetype lines)> &confirm)
{
    const QString text = ReadText(fileName);
    // Blank lines are counted too, before any parsing, so the limit and the question come before
    // memory is spent on scans.
    const qsizetype lines = CountLines(text);
    if (lines > MaxLines)
        refuse(fileName, QStringLiteral("文件有 %1 行, 一次最多导入 %2 行; 请分成几个文件导入.").arg(lines).arg(MaxLines));
    // Without a confirm function no question is asked; a refusal throws EAbort.
    if (lines > AskLines && confirm && !confirm(lines))
        throw EAbort();
    std::vector<RScanLine> scans = Parse(text);
    // Only blank lines can leave the list empty here, since ReadText has already refused an empty
    // file.
    if (scans.empty())
        refuse(fileName, QStringLiteral("文件中只有空行, 没有扫描记录."));
    return scans;
}

std::vector<RScanLine> TScanFile::Parse(QStringView text)
{
    std::vector<RScanLine> lines;
    forEachLine(text, [&lines](QStringView line) {
        if (!line.trimmed().isEmpty())
            lines.push_back(lineOf(line));
    });
    return lines;
}
