#pragma once
#include "app/inifile.h"

#include <QString>
#include <utility>

// The connection settings of this workstation, kept in section "db" of cfg.ini, and the
// connection strings built from them. Passwords, the Jet file path and the stored
// connection string are kept scrambled in the file and plain in memory.
class TDBConfiger {
public:
    enum Provider { SqlServer = 0, Jet = 1, Dip = 2, PostgreSql = 3 };

    // Reads cfg.ini from the home folder, or the given file.
    explicit TDBConfiger(const QString &iniPath = QString());

    int ProviderIdx = SqlServer;
    bool DefaultCon = true;
    QString MssqlServer;
    int MssqlPort = 1433;
    QString MssqlDb;
    QString MssqlUser;
    QString MssqlPw;
    QString JetFile;
    QString JetUser; // edited and stored, but no connection string uses it
    QString JetPw;
    QString DipUrl;
    QString DipUser;
    QString PgServer;
    int PgPort = 5432;
    QString PgDb;
    QString PgUser;
    QString PgPw;
    // Password of the built-in default database.
    QString JetDefaultPw;
    // Set from the dialog's "采用智能连接" each time OK is pressed; never stored.
    bool SmartConnect = false;
    // How long the DIP request may take.
    int DipTimeoutMs = 10000;

    // Writes every setting, then builds the chosen provider's connection string and stores
    // it under "ConnStr". Refuses, before writing anything, what Unstorable() names.
    void Save();
    // The first setting kept scrambled in code page 936 (the passwords, the Jet file and the
    // values that go into the chosen provider's connection string) that holds a character
    // code page 936 lacks: its key and that character. Empty when every setting fits.
    std::pair<QString, QString> Unstorable() const;
    // The connection string to try now.
    QString GetConnStr();
    // Asks the DIP service for the SQL Server connection data; empty when the reply is not
    // exactly five lines, and empty after a message when the service cannot be reached.
    QString FetchDipConnStr();
    // The FreeTDS alias that sends Server to the given port over TCP/IP, or its removal.
    // Failure to write the alias file is silent: the connection attempt goes on.
    static void SetServerAlias(const QString &server, const QString &port, bool remove);
    // The FreeTDS configuration file: $FREETDSCONF, else ~/.freetds.conf.
    static QString FreeTdsConfPath();
    // The built-in default database: the program's name with ".mdb" in the home folder.
    static QString DefaultDatabaseFile();

private:
    QString readScrambled(const QString &key) const;
    void writeScrambled(const QString &key, const QString &value);
    QString buildConnStr();

    TIniFile &m_ini;
};
