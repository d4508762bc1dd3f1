/*
 * Matches the picture files of a folder or a zip file to equipment by their file names, then
 * stores the matched ones. ScanFolder or ScanZip fills m_files, and for a zip also m_entries with
 * one directory position per file; match then gives each file its status, code, number and the
 * count of pictures its equipment has already. Store sorts the matched files by equipment and
 * number and gives AddPictures a reader that fetches a file's bytes only when its index is asked
 * for. An empty m_zip is how read and head choose the folder over the zip.
 */
#include "pictureimport.h"
#include "assetfilestore.h"
#include "gridpage.h"
#include "picturefile.h"

#include "data/codepage.h"
#include "data/database.h"
#include "data/errors.h"
#include "ledger/equipmentlookup.h"
#include "ledger/newid.h"
#include "ledger/zipentrydevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <memory>

namespace {
// Deleter of TZip; unique_ptr calls it only for a non-null handle, so the empty TZip that Store
// uses for a folder closes nothing.
struct TZipCloser {
    void operator()(void *zip) const { unzClose(zip); }
};
using TZip = std::unique_ptr<void, TZipCloser>;

// A file unzOpen64 cannot open throws with its name, so callers never get a null TZip.
TZip openZip(const QString &zipFile)
{
    TZip zip(unzOpen64(QFile::encodeName(zipFile).constData()));
    if (!zip)
        throw EPlainError(QStringLiteral("文件 %1 不是有效的 zip 压缩文件.").arg(zipFile));
    return zip;
}

// An entry's name: UTF-8 when the zip says so, else the code page of the Chinese Windows that
// made it.
QString entryName(unzFile zip, unz_file_info64 &info)
{
    // Zero-filled, so qstrnlen below finds where the name ends.
    QByteArray name(1024, '\0');
    // On failure the name is empty, and ScanZip skips it as it skips a folder entry.
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
        return QString();
    name.truncate(qstrnlen(name.constData(), name.size()));
    // Bit 11 of the entry's general purpose flags is the zip format's mark for UTF-8 names.
    return (info.flag & (1 << 11)) ? QString::fromUtf8(name) : FromAnsi(name);
}

// True for a path that would land outside the folder it is unpacked into: one starting with "/" or
// a drive letter, or one with a ".." part. Backslashes count as separators, so "..\x.jpg" and
// "C:\x.jpg" are caught, while "a..b.jpg" is not, since only whole parts are compared.
bool outsideFolder(const QString &entry)
{
    const QString path = QString(entry).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')) || QRegularExpression(QStringLiteral("^[A-Za-z]:")).match(path).hasMatch())
        return true;
    return path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

RImportFile named(const QString &name)
{
    RImportFile file;
    file.Name = name;
    return file;
}

// Judged by the suffix alone, lower-cased and looked up in the formats this Qt reads, listed once:
// "E0001.JPG" passes when "jpg" is listed.
bool isImageName(const QString &name)
{
    static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    return formats.contains(QFileInfo(name).suffix().toLower().toLatin1());
}

// The equipment of the code as written, else the one equipment whose code differs from it only
// in letter case (names typed by hand, cameras that write names in capitals).
int equipmentWithCode(const QString &code, QString &name)
{
    // 0 when no equipment has the code; name is then left as it was.
    const std::optional<REquipmentOfCode> found = TEquipmentLookup().FindAnyCase(code);
    if (!found)
        return 0;
    name = found->EqiName;
    return found->Id;
}
} // namespace

void TPictureImport::ScanFolder(const QString &folder)
{
    // Thrown before any state is cleared, so a missing folder leaves the previous scan in place.
    if (!QFileInfo(folder).isDir())
        throw EPlainError(QStringLiteral("文件夹 %1 不存在.").arg(folder));
    m_folder = folder;
    // m_zip emptied so that read and head take files from the folder.
    m_zip.clear();
    m_entries.clear();
    m_files.clear();
    // regular files only: a device or a pipe (or a link to one) would never end
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
        if (info.isFile())
            m_files.append(named(info.fileName()));
    match(nullptr);
}

void TPictureImport::ScanZip(const QString &zipFile)
{
    TZip zip = openZip(zipFile);
    // Built in locals and assigned only after the whole directory has passed, so a refused or
    // damaged zip leaves the previous scan in place.
    QList<RImportFile> files;
    QList<TEntry> entries;
    for (int status = unzGoToFirstFile(zip.get()); status == UNZ_OK; status = unzGoToNextFile(zip.get())) {
        unz_file_info64 info;
        const QString name = entryName(zip.get(), info);
        // Checked before folder entries are skipped, so one such entry, even a folder, refuses the
        // whole zip.
        if (outsideFolder(name))
            throw EPlainError(QStringLiteral("压缩文件 %1 中的 %2 指向压缩文件以外的位置; 为安全起见, 这个压缩文件不能导入.").arg(zipFile, name));
        if (name.isEmpty() || name.endsWith(QLatin1Char('/')))
            continue;
        // Kept so that read and head can go straight to the entry without walking the directory
        // again.
        unz64_file_pos pos;
        if (unzGetFilePos64(zip.get(), &pos) != UNZ_OK)
            throw EPlainError(QStringLiteral("压缩文件 %1 已损坏: 不能找到 %2.").arg(zipFile, name));
        RImportFile file = named(name);
        // The index the entry is about to take in entries, which grows in step with files.
        file.Entry = int(entries.size());
        files.append(file);
        entries.append({quint64(pos.pos_in_zip_directory), quint64(pos.num_of_file), quint64(info.uncompressed_size)});
    }
    m_folder.clear();
    m_zip = zipFile;
    m_files = files;
    m_entries = entries;
    // The open handle lets head read each non-image's first bytes; it is closed when zip leaves
    // scope.
    match(zip.get());
}

// A name is the equipment's code, or the code followed by "-" and a number; a code that
// itself ends so is taken whole first.
void TPictureImport::match(void *zip)
{
    // Tried only when the whole name matched nothing: "E0001-2" looks up "E0001-2" first, then
    // "E0001"; ".+" is greedy, so "A-1-2" tries "A-1".
    static const QRegularExpression numbered(QStringLiteral("^(.+)-\\d+$"));
    for (RImportFile &file : m_files) {
        if (!isImageName(file.Name)) {
            file.Status = RImportFile::TStatus::NotImage;
            // The first bytes let the table name a picture kind that has no reader here.
            file.Format = PictureFile::UnreadableFormat(head(file, zip));
            continue;
        }
        // Backslashes become separators so that the zip entry "sub\E0001.jpg" yields "E0001";
        // completeBaseName drops only the last suffix.
        const QString base = QFileInfo(QString(file.Name).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName().trimmed();
        QString name;
        int id = equipmentWithCode(base, name);
        QString code = base;
        if (id == 0) {
            const QRegularExpressionMatch m = numbered.match(base);
            if (m.hasMatch()) {
                code = m.captured(1);
                id = equipmentWithCode(code, name);
            }
        }
        file.Status = id > 0 ? RImportFile::TStatus::Matched : RImportFile::TStatus::NoEquipment;
        file.Code = id > 0 ? code : base;
        // The digits after the dash: "E0001-2" gives 2. Digits too many for quint64 give the
        // maximum, so that file goes last among its equipment's.
        if (id > 0 && code != base) {
            bool ok = false;
            file.Number = base.mid(code.size() + 1).toULongLong(&ok);
            if (!ok)
                file.Number = std::numeric_limits<quint64>::max();
        }
        file.EqiId = id;
        file.EqiName = name;
        // One count query for each matched file; unmatched files keep 0.
        file.Existing = id > 0 ? ScalarValue(Database(), QStringLiteral("select count(*) from eqimages where EqiId=:EqiId"),
                                             {DBParam(QStringLiteral("EqiId"), id)})
                                     .toInt()
                               : 0;
    }
}

int TPictureImport::MatchedCount() const
{
    return int(std::count_if(m_files.begin(), m_files.end(), [](const RImportFile &f) { return f.Status == RImportFile::TStatus::Matched; }));
}

QString TPictureImport::Summary() const
{
    // A file counts in withPictures only when matched; the other two add a bool, 1 or 0.
    int withPictures = 0, unmatched = 0, other = 0;
    for (const RImportFile &f : m_files) {
        if (f.Status == RImportFile::TStatus::Matched && f.Existing > 0)
            ++withPictures;
        unmatched += f.Status == RImportFile::TStatus::NoEquipment;
        other += f.Status == RImportFile::TStatus::NotImage;
    }
    return QStringLiteral("共 %1 个文件: %2 个与设备对应 (其中 %3 个对应的设备已有图片), %4 个没有对应的设备, %5 个不是图片文件.")
        .arg(m_files.size())
        .arg(MatchedCount())
        .arg(withPictures)
        .arg(unmatched)
        .arg(other);
}

QByteArray TPictureImport::read(const RImportFile &file, void *zip, QImage *small) const
{
    // Folder: Read makes every check on the file's path.
    if (m_zip.isEmpty())
        return PictureFile::Read(QDir(m_folder).filePath(file.Name), small);
    // What messages call the entry: the zip's path, then the entry's name.
    const QString shown = m_zip + QLatin1Char('/') + file.Name;
    const TEntry &entry = m_entries.at(file.Entry);
    const unz64_file_pos pos{entry.Pos, entry.Num};
    if (unzGoToFilePos64(zip, &pos) != UNZ_OK)
        throw EPlainError(QStringLiteral("压缩文件中已没有 %1.").arg(shown));
    // The stated size is checked first, so an entry claiming too much is refused without reading
    // it.
    if (entry.Size > quint64(PictureFile::MaxBytes))
        throw EPlainError(QStringLiteral("图片 %1 不能保存:\r\n文件超过了图片的上限 %2 MB.").arg(shown).arg(PictureFile::MaxBytes >> 20));
    TZipEntryDevice device(zip);
    if (!device.open(QIODevice::ReadOnly))
        throw EPlainError(QStringLiteral("压缩文件中的 %1 无法读取.").arg(shown));
    // the size the zip states is not trusted: never more than the limit is read
    return PictureFile::ReadDevice(device, shown, small);
}

QByteArray TPictureImport::head(const RImportFile &file, void *zip) const
{
    // A failure to open or read gives fewer or no bytes rather than an exception.
    constexpr int Size = 16;
    if (m_zip.isEmpty()) {
        QFile f(QDir(m_folder).filePath(file.Name));
        return f.open(QIODevice::ReadOnly) ? f.read(Size) : QByteArray();
    }
    const TEntry &entry = m_entries.at(file.Entry);
    const unz64_file_pos pos{entry.Pos, entry.Num};
    if (unzGoToFilePos64(zip, &pos) != UNZ_OK)
        return {};
    TZipEntryDevice device(zip);
    return device.open(QIODevice::ReadOnly) ? device.read(Size) : QByteArray();
}

QList<RPicture> TPictureImport::Store(const TBlobProgress &progress)
{
    RequireUpgraded(QStringLiteral("设备图片"));
    // Pointers into m_files, which stays unchanged while Store runs.
    QList<const RImportFile *> matched;
    for (const RImportFile &f : m_files)
        if (f.Status == RImportFile::TStatus::Matched)
            matched << &f;
    if (matched.isEmpty())
        throw EInformation(QStringLiteral("没有与设备编号对应的图片文件."));
    // E0001.jpg (Number 0) goes before E0001-2.jpg (Number 2); a stable sort keeps files with
    // equal keys in listing order.
    std::stable_sort(matched.begin(), matched.end(), [](const RImportFile *a, const RImportFile *b) {
        return a->EqiId != b->EqiId ? a->EqiId < b->EqiId : a->Number < b->Number;
    });
    // the zip is opened once and each entry found where its directory said
    const TZip zip = m_zip.isEmpty() ? TZip() : openZip(m_zip);
    return TAssetFileStore::AddPictures(
        int(matched.size()),
        [&](int i) {
            const RImportFile &f = *matched[i];
            RNewPicture picture{f.EqiId, QFileInfo(f.Name).completeBaseName(), {}, {}};
            picture.Image = read(f, zip.get(), &picture.Small);
            return picture;
        },
        progress);
}
