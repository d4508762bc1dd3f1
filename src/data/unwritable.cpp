#include "unwritable.h"

#include <QLatin1StringView>

QString UnwritableReason(const QString &engineText)
{
    // the embedded engine's texts are its own English ones; the server's are those of a server
    // whose messages are in English, as it writes them unless set up otherwise
    const struct {
        const char *Text;
        const char *Reason;
    } known[] = {
        {"readonly database", "数据库文件或它所在的介质已变为只读"},
        {"read-only transaction", "数据库服务器已转为只读"},
        {"disk is full", "磁盘已满"},
        {"no space left on device", "磁盘已满"},
        {"disk quota exceeded", "磁盘配额已用完"},
        {"disk i/o error", "磁盘读写出错"},
    };
    for (const auto &k : known)
        if (engineText.contains(QLatin1StringView(k.Text), Qt::CaseInsensitive))
            return QString::fromUtf8(k.Reason);
    return QString();
}

QString UnwritableMessage(const QString &reason, const QString &engineText)
{
    return QStringLiteral("数据库已不能写入: %1. 您的修改没有保存.\r\n请检查数据库所在的磁盘或服务器后再试.\r\n\r\n(%2)").arg(reason, engineText);
}
