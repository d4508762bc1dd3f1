#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>

// The cover pictures of equipment, kept by the module that keeps the pictures: the editor shows
// the cover beside the code and name, the ledger in its picture column. The module registers
// what reads the small copies; without it (or on a database without covers) there are none.
class TEqiCovers : public QObject {
    Q_OBJECT
public:
    // The small copies (encoded image bytes) of the covers of the equipment asked for, by
    // equipment Id, in one read; an equipment without a cover is left out.
    using TReader = std::function<QHash<int, QByteArray>(const QList<int> &eqiIds)>;

    static TEqiCovers &Instance();

    // pageCaption is the editor's page that lists the pictures, brought to the front by a
    // click on the cover.
    void Register(const QString &pageCaption, TReader reader);
    void Clear();
    bool Registered() const { return bool(m_reader); }
    const QString &PageCaption() const { return m_pageCaption; }

    QHash<int, QByteArray> Read(const QList<int> &eqiIds) const;
    // A small copy decoded straight to fit within bound; a null pixmap when it is no image.
    static QPixmap Decode(const QByteArray &thumb, const QSize &bound);
    // Said by the keeper of the pictures once the cover of an equipment changed (0: of any).
    void Changed(int eqiId) { Q_EMIT changed(eqiId); }

Q_SIGNALS:
    void changed(int eqiId);

private:
    TReader m_reader;
    QString m_pageCaption;
};
