#pragma once
#include <QString>
#include <exception>

// Every failure of the program is an exception carrying a message; the application-wide
// handler shows it. EAbort is the silent abort that ends a command without any report.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}

protected:
    explicit EAbort(QString message) : Exception(std::move(message)) {}
};

// A right the operator does not hold: the command ends as by a silent abort, after its message
// is shown in an information box.
class ENoRight : public EAbort {
public:
    explicit ENoRight(QString message) : EAbort(std::move(message)) {}
};

// A failure the user can see to himself (a file that is not there, an address no program
// opens): shown as it is, without the offer to report it to the maker as a fault.
class EPlainError : public Exception {
public:
    using Exception::Exception;
};

// A failure told to the user in an information box (InfoBox: a statement the engine refused, a
// record no longer there, a connection that failed), without the offer to report it as a fault.
class EInformation : public Exception {
public:
    using Exception::Exception;
};

// A statement failed; the message is the engine's text, CR LF, then the statement.
class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const QString &engineText, const QString &sql = QString())
        : Exception(sql.isEmpty() ? engineText : engineText + QStringLiteral("\r\n") + sql), m_engineText(engineText), m_sql(sql)
    {
    }
    const QString &engineText() const { return m_engineText; }
    const QString &sql() const { return m_sql; }

private:
    QString m_engineText;
    QString m_sql;
};

// A statement that writes was run on a database that can only be read.
class EReadOnlyDatabase : public Exception {
public:
    EReadOnlyDatabase() : Exception(QStringLiteral("数据库是只读的, 无法保存修改.")) {}
};
