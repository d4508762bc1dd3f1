/*
 * Keeps one shared cover reader and the pictures page caption for the whole process. Read hands
 * the requested Ids to the registered reader, and Decode turns the stored bytes into a pixmap.
 */
#include "eqicovers.h"

#include <QBuffer>
#include <QImageReader>

TEqiCovers &TEqiCovers::Instance()
{
    static TEqiCovers covers;
    return covers;
}

void TEqiCovers::Register(const QString &pageCaption, TReader reader)
{
    m_pageCaption = pageCaption;
    m_reader = std::move(reader);
}

void TEqiCovers::Clear()
{
    m_pageCaption.clear();
    m_reader = nullptr;
}

QHash<int, QByteArray> TEqiCovers::Read(const QList<int> &eqiIds) const
{
    if (!m_reader || eqiIds.isEmpty())
        return {};
    return m_reader(eqiIds);
}

QPixmap TEqiCovers::Decode(const QByteArray &thumb, const QSize &bound)
{
    QBuffer buffer;
    buffer.setData(thumb);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // decoded at the size shown (a JPEG scales while it decodes) rather than whole and scaled
    const QSize size = reader.size();
    // Only a larger image is shrunk, keeping its ratio: 400x300 into 96x72 becomes 96x72, while
    // 80x60 stays 80x60.
    if (size.isValid() && (size.width() > bound.width() || size.height() > bound.height()))
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio));
    return QPixmap::fromImage(reader.read());
}
