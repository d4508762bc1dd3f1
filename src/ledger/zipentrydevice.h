#pragma once
#include <QIODevice>
#include <QString>
#include <algorithm>
#include <unzip.h>

// The current entry of an open zip file as a sequential device, so that a sheet is parsed while
// it is unpacked. The zip library is the one the spreadsheet writer uses: a second copy of it
// in the process would take the writer's calls.
class TZipEntryDevice : public QIODevice {
public:
    explicit TZipEntryDevice(unzFile zip) : m_zip(zip) {}
    ~TZipEntryDevice() override { close(); }
    bool isSequential() const override { return true; }
    bool open(OpenMode mode) override { return unzOpenCurrentFile(m_zip) == UNZ_OK && QIODevice::open(mode); }
    void close() override
    {
        if (isOpen())
            unzCloseCurrentFile(m_zip);
        QIODevice::close();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const int n = unzReadCurrentFile(m_zip, data, unsigned(std::min<qint64>(maxSize, 1 << 20)));
        if (n < 0)
            setErrorString(QStringLiteral("zip error %1").arg(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    unzFile m_zip;
};
