#include "stationsettings.h"

#include <QEvent>
#include <QSplitter>
#include <algorithm>

namespace {

struct TStore {
    StationSettings::TRead Read;
    StationSettings::TWrite Write;
};

TStore &store()
{
    static TStore s;
    return s;
}

const QString SplitterSection = QStringLiteral("Splitters");

// Divides the splitter at the share as it is laid out and resized, until the user drags it
// (from then on the splitter keeps what the user made), and keeps the share when it is hidden,
// in thousandths, so that it holds for any size of the window.
class TSplitterShare : public QObject {
public:
    TSplitterShare(QSplitter *splitter, const QString &key, double share) : QObject(splitter), m_key(key), m_share(share)
    {
        bool ok = false;
        const int kept = StationSettings::Read(SplitterSection, key).toInt(&ok);
        if (ok && kept > 0 && kept < 1000)
            m_share = kept / 1000.0;
        splitter->installEventFilter(this);
        connect(splitter, &QSplitter::splitterMoved, this, [this] { m_dragged = true; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *splitter = static_cast<QSplitter *>(watched);
        if (event->type() == QEvent::Resize && !m_dragged && splitter->count() == 2) {
            const int length = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
            if (length > 0) {
                m_laidOut = true;
                const int first = int(length * m_share);
                splitter->setSizes({first, length - first});
            }
        } else if (event->type() == QEvent::Hide && m_laidOut) {
            const QList<int> sizes = splitter->sizes();
            const int total = sizes.value(0) + sizes.value(1);
            if (total > 0)
                StationSettings::Write(SplitterSection, m_key, QString::number(std::clamp(sizes.value(0) * 1000 / total, 1, 999)));
        }
        return false;
    }

private:
    QString m_key;
    double m_share;
    bool m_laidOut = false;
    bool m_dragged = false;
};

} // namespace

void StationSettings::SetStore(TRead read, TWrite write) { store() = {std::move(read), std::move(write)}; }

QString StationSettings::Read(const QString &section, const QString &key)
{
    return store().Read ? store().Read(section, key) : QString();
}

void StationSettings::Write(const QString &section, const QString &key, const QString &value)
{
    if (store().Write)
        store().Write(section, key, value);
}

void StationSettings::KeepSplitterShare(QSplitter *splitter, const QString &key, double firstShare)
{
    new TSplitterShare(splitter, key, firstShare);
}
