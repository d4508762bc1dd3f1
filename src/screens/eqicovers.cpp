#include "eqicovers.h"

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
