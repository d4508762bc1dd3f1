#pragma once
#include "app/dbconfiger.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The connection dialog: shown after a failed connection attempt to edit the settings of
// cfg.ini. OK stores them; Cancel leaves the file as it was.
class TDBConfigFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDBConfigFrm(QWidget *parent = nullptr);

    // The connection string to try now (asked before the dialog is ever shown).
    QString GetConnStr() { return m_configer.GetConnStr(); }

private:
    void loadControls();
    void storeControls();
    void applyDefaultCon();
    void browseJetFile();
    // Creates an empty database at the file the Jet page names, on the user's explicit choice.
    void createDatabase();
    // Refuses, naming the field and the character, a setting code page 936 cannot hold.
    bool refuseUnstorable();
    void onOk();

    TDBConfiger m_configer;
    QComboBox *m_provider = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_server = nullptr;
    QLineEdit *m_port = nullptr;
    QLineEdit *m_db = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_pw = nullptr;
    QCheckBox *m_smart = nullptr;
    QCheckBox *m_defaultCon = nullptr;
    QLineEdit *m_jetFile = nullptr;
    QPushButton *m_jetBrowse = nullptr;
    QPushButton *m_createDb = nullptr;
    QLineEdit *m_jetUser = nullptr;
    QLineEdit *m_jetPw = nullptr;
    QLineEdit *m_dipUrl = nullptr;
    QLineEdit *m_dipUser = nullptr;
    QLineEdit *m_pgServer = nullptr;
    QLineEdit *m_pgPort = nullptr;
    QLineEdit *m_pgDb = nullptr;
    QLineEdit *m_pgUser = nullptr;
    QLineEdit *m_pgPw = nullptr;
    // The fields kept scrambled, by their cfg.ini key, with their captions.
    QHash<QString, std::pair<QLineEdit *, QString>> m_scrambledFields;
};
