/*
 * Builds the connection dialog around a TDBConfiger member that reads cfg.ini when the dialog is
 * constructed, then copies its fields into the controls. The provider box and the stacked pages
 * share one index, so the item order, the page order and the Provider values must stay aligned:
 * SQL Server, Jet, DIP, PostgreSQL. OK copies the controls back into the configer, refuses text
 * that code page 936 cannot hold, saves and closes. The check box, the Jet page's buttons, OK and
 * Cancel run through the command route. cfg.ini changes only through Save() on OK.
 */
#include "dbconfigfrm.h"

#include "widgets/commandroute.h"
#include "data/errors.h"
#include "data/schema.h"
#include "data/messagebox.h"
#include "widgets/inputfilters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Every field gets its object name and a minimum width of 240, and password fields hide what is
// typed.
QLineEdit *newEdit(const char *name, QWidget *parent, bool password = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumWidth(240);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// Pages take their index in the order they are added, so the constructor's order of newPage calls
// fixes the index of each page.
QWidget *newPage(const char *name, QStackedWidget *pages)
{
    auto *page = new QWidget(pages);
    page->setObjectName(QLatin1String(name));
    pages->addWidget(page);
    return page;
}

// Surrounding spaces are ignored, so " 1433 " gives 1433. An empty or non-numeric text throws,
// which stops storeControls before any field changes.
int portFromText(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' 不是有效的整数值").arg(text));
    return port;
}
} // namespace

TDBConfigFrm::TDBConfigFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DBConfigFrm"));
    setWindowTitle(QStringLiteral("数据库连接"));
    // Passwords are masked with "*".
    setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    auto *root = new QVBoxLayout(this);
    for (const QString &text : {QStringLiteral("注意，程序无法正常连接到指定的数据库。"),
                                QStringLiteral("1.单机版用户，请检查数据库文件是否存在或者已被破坏；"),
                                QStringLiteral("2.网络版用户，请检查网络是否畅通以及数据库服务器是否启动。"),
                                QStringLiteral("另外，请检查以下连接参数是否正确：")})
        root->addWidget(new QLabel(text, this));

    auto *providerRow = new QHBoxLayout;
    auto *providerLbl = new QLabel(QStringLiteral("提供者"), this);
    m_provider = new QComboBox(this);
    m_provider->setObjectName(QStringLiteral("ProviderCbx"));
    // The item index is ProviderIdx: loadControls sets it from the configer and storeControls
    // stores it back unchanged.
    m_provider->addItems({QStringLiteral("Microsoft OLE DB Provider for Sql Server"),
                          QStringLiteral("Microsoft Jet 4.0 OLE DB Provider"),
                          QStringLiteral("Quelmar Dip Provider for Sql Server"), QStringLiteral("PostgreSQL")});
    providerLbl->setBuddy(m_provider);
    providerRow->addWidget(providerLbl);
    providerRow->addWidget(m_provider, 1);
    root->addLayout(providerRow);

    auto *group = new QGroupBox(QStringLiteral("参数"), this);
    group->setObjectName(QStringLiteral("ParamGbx"));
    auto *groupLayout = new QVBoxLayout(group);
    m_pages = new QStackedWidget(group);
    m_pages->setObjectName(QStringLiteral("ParamPages"));
    groupLayout->addWidget(m_pages);
    root->addWidget(group);

    // The four pages are added in the same order as the combo items, and the connection further
    // down switches pages by that shared index.
    QWidget *mssql = newPage("mssql", m_pages);
    auto *mssqlForm = new QFormLayout(mssql);
    m_server = newEdit("edtServer", mssql);
    m_port = newEdit("edtPort", mssql);
    m_db = newEdit("edtDb", mssql);
    m_user = newEdit("edtUser", mssql);
    m_pw = newEdit("edtPw", mssql, true);
    // The box's state is never read from the file. On OK it only decides, inside Save(), whether
    // the FreeTDS alias is written or removed.
    m_smart = new QCheckBox(QStringLiteral("采用智能连接"), mssql);
    m_smart->setObjectName(QStringLiteral("cbSmartConnect"));
    mssqlForm->addRow(QStringLiteral("服务器"), m_server);
    mssqlForm->addRow(QStringLiteral("端口"), m_port);
    mssqlForm->addRow(QStringLiteral("数据库名"), m_db);
    mssqlForm->addRow(QStringLiteral("登陆名"), m_user);
    mssqlForm->addRow(QStringLiteral("密 码"), m_pw);
    mssqlForm->addRow(m_smart);

    QWidget *jet = newPage("jet4", m_pages);
    auto *jetForm = new QFormLayout(jet);
    m_defaultCon = new QCheckBox(QStringLiteral("使用默认连接"), jet);
    m_defaultCon->setObjectName(QStringLiteral("cbDefaultCon"));
    m_jetFile = newEdit("edtJetFile", jet);
    m_jetBrowse = new QPushButton(QStringLiteral("..."), jet);
    m_jetBrowse->setObjectName(QStringLiteral("btnJetFile"));
    // Not auto-default, so Enter in a field does not open the file dialog; the same holds for the
    // create button.
    m_jetBrowse->setAutoDefault(false);
    m_jetUser = newEdit("edtJetUser", jet);
    m_jetPw = newEdit("edtJetPw", jet, true);
    auto *fileLbl = new QLabel(QStringLiteral("数据库文件:"), jet);
    fileLbl->setBuddy(m_jetFile);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_jetFile, 1);
    fileRow->addWidget(m_jetBrowse);
    jetForm->addRow(m_defaultCon);
    jetForm->addRow(fileLbl, fileRow);
    jetForm->addRow(QStringLiteral("用户名:"), m_jetUser);
    jetForm->addRow(QStringLiteral("密码:"), m_jetPw);
    // Creating a database changes no setting. The new file is used only once OK stores the Jet
    // page.
    m_createDb = new QPushButton(QStringLiteral("建立空数据库..."), jet);
    m_createDb->setObjectName(QStringLiteral("btnCreateDb"));
    m_createDb->setAutoDefault(false);
    jetForm->addRow(m_createDb);

    QWidget *dip = newPage("zwdip", m_pages);
    auto *dipForm = new QFormLayout(dip);
    m_dipUrl = newEdit("edtDipUrl", dip);
    m_dipUser = newEdit("edtDipUser", dip);
    dipForm->addRow(QStringLiteral("DIP地址"), m_dipUrl);
    dipForm->addRow(QStringLiteral("DIP用户"), m_dipUser);

    QWidget *pg = newPage("pg", m_pages);
    auto *pgForm = new QFormLayout(pg);
    m_pgServer = newEdit("edtPgServer", pg);
    m_pgPort = newEdit("edtPgPort", pg);
    m_pgDb = newEdit("edtPgDb", pg);
    m_pgUser = newEdit("edtPgUser", pg);
    m_pgPw = newEdit("edtPgPw", pg, true);
    pgForm->addRow(QStringLiteral("服务器"), m_pgServer);
    pgForm->addRow(QStringLiteral("端口"), m_pgPort);
    pgForm->addRow(QStringLiteral("数据库名"), m_pgDb);
    pgForm->addRow(QStringLiteral("登陆名"), m_pgUser);
    pgForm->addRow(QStringLiteral("密 码"), m_pgPw);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定(&Y)"), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    // Enter moves between the fields; only a click, Space or the mnemonic presses a button.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);

    // The page follows the combo directly, outside the command route. Because this signal fires
    // only on a change, loadControls also sets the page itself.
    connect(m_provider, &QComboBox::currentIndexChanged, m_pages, &QStackedWidget::setCurrentIndex);
    // The remaining handlers run through the command route, and TApplication installs the error
    // handler as the route's failure handler.
    TCommandRoute::Connect(m_defaultCon, &QCheckBox::toggled, this, &TDBConfigFrm::applyDefaultCon);
    TCommandRoute::Connect(m_jetBrowse, &QPushButton::clicked, this, &TDBConfigFrm::browseJetFile);
    TCommandRoute::Connect(m_createDb, &QPushButton::clicked, this, &TDBConfigFrm::createDatabase);
    TCommandRoute::Connect(ok, &QPushButton::clicked, this, &TDBConfigFrm::onOk);
    TCommandRoute::Connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    new TEnterMovesFocus(this);
    // Holds every key Unstorable() can return, each with its edit and caption, so
    // refuseUnstorable() can name the field and focus it.
    m_scrambledFields = {{QStringLiteral("mssqlServer"), {m_server, QStringLiteral("服务器")}},
                         {QStringLiteral("mssqlDb"), {m_db, QStringLiteral("数据库名")}},
                         {QStringLiteral("mssqlUser"), {m_user, QStringLiteral("登陆名")}},
                         {QStringLiteral("mssqlPw"), {m_pw, QStringLiteral("密 码")}},
                         {QStringLiteral("jetfile"), {m_jetFile, QStringLiteral("数据库文件")}},
                         {QStringLiteral("jetPw"), {m_jetPw, QStringLiteral("密码")}},
                         {QStringLiteral("pgServer"), {m_pgServer, QStringLiteral("服务器")}},
                         {QStringLiteral("pgDb"), {m_pgDb, QStringLiteral("数据库名")}},
                         {QStringLiteral("pgUser"), {m_pgUser, QStringLiteral("登陆名")}},
                         {QStringLiteral("pgPw"), {m_pgPw, QStringLiteral("密 码")}}};

    // Runs after the toggled connection exists, so a changed check box already repaints the Jet
    // fields.
    loadControls();
}

void TDBConfigFrm::loadControls()
{
    m_server->setText(m_configer.MssqlServer);
    m_port->setText(QString::number(m_configer.MssqlPort));
    m_db->setText(m_configer.MssqlDb);
    m_user->setText(m_configer.MssqlUser);
    m_pw->setText(m_configer.MssqlPw);
    // Smart connect is not stored, so each opening starts unchecked.
    m_smart->setChecked(false);
    m_defaultCon->setChecked(m_configer.DefaultCon);
    m_jetFile->setText(m_configer.JetFile);
    m_jetUser->setText(m_configer.JetUser);
    m_jetPw->setText(m_configer.JetPw);
    m_dipUrl->setText(m_configer.DipUrl);
    m_dipUser->setText(m_configer.DipUser);
    m_pgServer->setText(m_configer.PgServer);
    m_pgPort->setText(QString::number(m_configer.PgPort));
    m_pgDb->setText(m_configer.PgDb);
    m_pgUser->setText(m_configer.PgUser);
    m_pgPw->setText(m_configer.PgPw);
    // When ProviderIdx is 0 the combo is already at index 0 and emits no change, so the next line
    // sets the page itself.
    m_provider->setCurrentIndex(m_configer.ProviderIdx);
    m_pages->setCurrentIndex(m_provider->currentIndex());
    // setChecked emits toggled only on a change. Calling this directly makes the Jet fields match
    // even when the stored value equals the box's starting state.
    applyDefaultCon();
}

void TDBConfigFrm::storeControls()
{
    // Both ports are converted before anything changes, so a wrong one leaves all as it was.
    const int mssqlPort = portFromText(m_port->text());
    const int pgPort = portFromText(m_pgPort->text());
    m_configer.MssqlServer = m_server->text();
    m_configer.MssqlPort = mssqlPort;
    m_configer.MssqlDb = m_db->text();
    m_configer.MssqlUser = m_user->text();
    m_configer.MssqlPw = m_pw->text();
    m_configer.SmartConnect = m_smart->isChecked();
    m_configer.DefaultCon = m_defaultCon->isChecked();
    m_configer.JetFile = m_jetFile->text();
    m_configer.JetUser = m_jetUser->text();
    m_configer.JetPw = m_jetPw->text();
    m_configer.DipUrl = m_dipUrl->text();
    m_configer.DipUser = m_dipUser->text();
    m_configer.PgServer = m_pgServer->text();
    m_configer.PgPort = pgPort;
    m_configer.PgDb = m_pgDb->text();
    m_configer.PgUser = m_pgUser->text();
    m_configer.PgPw = m_pgPw->text();
    m_configer.ProviderIdx = m_provider->currentIndex();
}

void TDBConfigFrm::applyDefaultCon()
{
    // With the default database the own-file fields are disabled and take the button colour
    // instead of the edit colour, so they look inactive. The create button stays enabled and then
    // uses the default file.
    const bool own = !m_defaultCon->isChecked();
    const QColor face = palette().color(QPalette::Active, own ? QPalette::Base : QPalette::Button);
    for (QWidget *w : {static_cast<QWidget *>(m_jetFile), static_cast<QWidget *>(m_jetBrowse),
                       static_cast<QWidget *>(m_jetUser), static_cast<QWidget *>(m_jetPw)}) {
        w->setEnabled(own);
        QPalette p = w->palette();
        p.setColor(QPalette::Base, face);
        w->setPalette(p);
    }
}

void TDBConfigFrm::browseJetFile()
{
    // The dialog starts from the current text. Cancelling returns an empty name, which leaves the
    // field as it was.
    const QString file = QFileDialog::getOpenFileName(this, QString(), m_jetFile->text(),
                                                      QStringLiteral("数据库文件 (*.mdb);;所有文件 (*)"));
    if (!file.isEmpty())
        m_jetFile->setText(file);
}

void TDBConfigFrm::createDatabase()
{
    // With the default checked the built-in file is used whatever the field holds; otherwise the
    // trimmed field is used.
    const QString file = m_defaultCon->isChecked() ? TDBConfiger::DefaultDatabaseFile() : m_jetFile->text().trimmed();
    const QString shown = QDir::toNativeSeparators(file);
    if (file.isEmpty()) {
        InfoBox(QStringLiteral("请先在\"数据库文件\"中填写新数据库的文件名."));
        return;
    }
    // An existing file is never written over. A folder of that name also stops here, because
    // exists() is true for it.
    if (QFileInfo::exists(file)) {
        InfoBox(QStringLiteral("文件 \"%1\" 已经存在,没有建立新的数据库.").arg(shown));
        return;
    }
    if (!Confirm(QStringLiteral("在 \"%1\" 建立一个新的空数据库吗?").arg(shown)))
        return;
    try {
        // A failure is shown with its message, and the settings and fields stay as they were.
        TSchema::CreateEmbedded(file);
    } catch (const Exception &e) {
        InfoBox(QStringLiteral("无法建立数据库 \"%1\",提示如下:\r\n%2").arg(shown, e.message()));
        return;
    }
    InfoBox(QStringLiteral("已建立新的空数据库 \"%1\".按\"确定\"即可连接它.").arg(shown));
}

bool TDBConfigFrm::refuseUnstorable()
{
    // m_configer holds the dialog's values at this point, because onOk calls storeControls first.
    const auto [key, ch] = m_configer.Unstorable();
    if (key.isEmpty())
        return false;
    // Each key Unstorable() can return is in m_scrambledFields, so an edit and a caption are
    // found.
    const auto [edit, caption] = m_scrambledFields.value(key);
    InfoBox(QStringLiteral("\"%1\"中的字符 \"%2\" 不能保存.\r\n这项设置以 GBK 编码加密保存在 cfg.ini 中,而 GBK 编码中没有这个字符.请改用别的字符.")
                .arg(caption, ch));
    // Focus moves only to a field on the visible page. Unstorable() checks every password whatever
    // the provider, so a bad Jet password while the SQL Server page is shown is named but not
    // focused.
    if (edit && edit->parentWidget() == m_pages->currentWidget())
        edit->setFocus();
    return true;
}

void TDBConfigFrm::onOk()
{
    // A failure is shown and nothing more is stored; the dialog still ends with OK, so the
    // next attempt uses the settings as they were. Text that cannot be stored keeps the
    // dialog open.
    try {
        // A wrong port throws before any field changes, so Save() is skipped and nothing is
        // written.
        storeControls();
        // Returning without accept keeps the dialog open with the user's text, ready to be
        // corrected.
        if (refuseUnstorable())
            return;
        m_configer.Save();
    } catch (const Exception &e) {
        InfoBox(e.message());
    }
    // Reached both after a successful save and after a shown failure.
    accept();
}

