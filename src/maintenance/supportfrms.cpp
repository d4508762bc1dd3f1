/*
 * Implements the two windows that post text to the support address, an error report and a feedback
 * form, on a shared base. Each subclass builds its own body layout, calls addSaveButton last and
 * supplies Text(). The base uses that text both for saving to a file and for the post. Each
 * subclass's CanClose returns what Send returns, with its own success message and display style.
 * The feedback form also writes the exit-prompt setting as soon as its box is clicked.
 */
#include "supportfrms.h"

#include "httper.h"
#include "support.h"

#include "admin/company.h"
#include "admin/keyvalue.h"
#include "admin/product.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "widgets/commandroute.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

const QString Rule = QStringLiteral("=========================================");
const QString Dashes = QStringLiteral("-----------------------------------------");
const QString LongDashes = QStringLiteral("---------------------------------------------");
const QString CrLf = QStringLiteral("\r\n");

QLabel *addLabel(QBoxLayout *layout, const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

// A memo's text with its lines ended by CR LF, as the maker's service reads it.
QString crlfText(const QPlainTextEdit *memo)
{
    QString text = memo->toPlainText();
    // CR LF pairs are first reduced to LF so that the next step does not turn them into CR CR LF:
    // "a\r\nb\nc" becomes "a\nb\nc", then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(QLatin1Char('\n'), CrLf);
}

} // namespace

// ---- TSupportDlg -----------------------------------------------------------------------------

TSupportDlg::TSupportDlg(QWidget *parent) : TADlgFrm(parent) {}

void TSupportDlg::addSaveButton()
{
    m_save = new QPushButton(QStringLiteral("保存到文件..."));
    m_save->setObjectName(QStringLiteral("btnSaveToFile"));
    auto *row = new QHBoxLayout;
    row->addWidget(m_save);
    row->addStretch();
    // Requires Body() to hold a box layout already. Both subclasses create a QVBoxLayout on it
    // before calling here, so the save row lands below everything added so far.
    auto *body = static_cast<QBoxLayout *>(Body()->layout());
    body->addLayout(row);
    TCommandRoute::Connect(m_save, &QPushButton::clicked, this, [this] { SaveToFileClick(); });
    // without an address nothing is offered for sending; the text can still be kept in a file
    if (SupportSettings().Url.trimmed().isEmpty()) {
        QLabel *noAddress = addLabel(body, NoAddressMessage() + QStringLiteral(" 可以用 \"保存到文件...\" 保存."));
        noAddress->setObjectName(QStringLiteral("lblNoAddress"));
        // With OK disabled, the text can be kept only through the file.
        OkBtn1()->setEnabled(false);
    }
}

void TSupportDlg::SaveToFileClick()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("文本文件(*.txt)"), QStringLiteral("所有文件(*.*)")});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // Cancelling the file dialog writes nothing and returns without an error.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString name = dialog.selectedFiles().first();
    QSaveFile file(name);
    // The text is written as UTF-8 without a byte-order mark. QSaveFile replaces the target only
    // on commit, so a failed open, a short write or a failed commit leaves any existing file as it
    // was and raises an error carrying the file's message.
    const QByteArray bytes = Text().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("不能写入文件 %1:\r\n%2").arg(name, file.errorString()));
}

bool TSupportDlg::Send(bool asInfoBox, const QString &successText)
{
    THttper http;
    http.AddField(QStringLiteral("Data"), Text());
    // Cancel or closing the window stops the post; the window stays painted meanwhile
    const QMetaObject::Connection stop = connect(this, &QDialog::finished, &http, &THttper::Abort);
    // OK stays disabled while the post runs, so a second click cannot start another post.
    OkBtn1()->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool sent = http.Post(SupportSettings().Url);
    QApplication::restoreOverrideCursor();
    OkBtn1()->setEnabled(true);
    // Dropping the connection once the post has ended means a later close of the window does not
    // call Abort again.
    disconnect(stop);
    if (http.Aborted())
        return false;
    const auto show = [asInfoBox](const QString &text) { asInfoBox ? InfoBox(text) : Inform(text); };
    if (sent) {
        show(successText);
        return true;
    }
    // A non-empty server reply is shown as it is, in place of the generic failure text.
    show(http.Reply().isEmpty() ? SendFailedMessage() : http.Reply());
    return false;
}

// ---- TBuggerFrm ------------------------------------------------------------------------------

QStringList TBuggerFrm::ReportLines(const QString &message, const QString &className, const QString &activeForm,
                                    const QString &activeControl, const QDateTime &when)
{
    // Labels are padded with spaces to a common width so that the values line up under a
    // fixed-width font. The time uses the 24-hour hh field.
    return {QStringLiteral("运行期异常："),
            Rule,
            QStringLiteral("ProductName：      ") + AppTitle,
            QStringLiteral("ProductVersion：   ") + AppEdition + QLatin1Char(' ') + AppBuild(),
            QStringLiteral("OS：               ") + OsDescription(),
            QStringLiteral("CompanyName：      ") + Company().CompanyName,
            QStringLiteral("ActiveForm：       ") + activeForm,
            QStringLiteral("ActiveControl：    ") + activeControl,
            QStringLiteral("ExceptionClass：   ") + className,
            QStringLiteral("ExceptionDescribe：") + message,
            QStringLiteral("ExceptionTime：    ") + when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
            Rule,
            QString(),
            QStringLiteral("请您选择描述以下问题："),
            Dashes,
            QStringLiteral("1.出现以异常时,您曾做过哪些操作?"),
            QStringLiteral("2.您认为是什么原因导致此异常的发生?"),
            QStringLiteral("3.此异常是否经常发生,是否有规律性?"),
            QStringLiteral("4.以及其他您需要描述的问题："),
            QString(),
            QStringLiteral("请留下联系方式,以便我们能及时与您联系并请教："),
            Dashes,
            QStringLiteral("电话："),
            QStringLiteral("电子邮件："),
            QStringLiteral("QQ："),
            QStringLiteral("MSN：")};
}

TBuggerFrm::TBuggerFrm(const QString &message, const QString &className, QWidget *parent) : TSupportDlg(parent)
{
    // taken before this window becomes the active one
    const QWidget *active = QApplication::activeWindow();
    const QWidget *focused = QApplication::focusWidget();
    setObjectName(QStringLiteral("BuggerFrm"));
    setWindowTitle(QStringLiteral("错误与缺陷报告"));
    auto *layout = new QVBoxLayout(Body());
    auto *heading = addLabel(layout, QStringLiteral("使用在线报告工具！"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    addLabel(layout, QStringLiteral("欢迎"));
    QLabel *intro = addLabel(layout, QStringLiteral("请将以下信息反馈给我们，以便能帮助我们解决此问题："));
    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("memReport"));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A missing active window or focus widget gives an empty field. The lines are joined with LF
    // here and turned into CR LF only when Text() is read, so the user's edits get the same
    // treatment.
    m_memo->setPlainText(ReportLines(message, className, active ? active->objectName() : QString(),
                                     focused ? focused->objectName() : QString(), QDateTime::currentDateTime())
                             .join(QLatin1Char('\n')));
    intro->setBuddy(m_memo);
    // Stretch factor 1 gives the memo all the extra height when the window grows.
    layout->addWidget(m_memo, 1);
    addLabel(layout, QStringLiteral("谢谢您的支持！我们将做得更好！"));
    addLabel(layout, QStringLiteral("请务必确定您已连上互联网."));
    // Called after all the labels so that the save row comes last in the layout.
    addSaveButton();
    resize(560, 520);
}

void TBuggerFrm::Report(const QString &message, const QString &className)
{
    // The window that is active at this moment becomes the parent, and the dialog lives on the
    // stack until exec returns.
    TBuggerFrm frm(message, className, QApplication::activeWindow());
    frm.exec();
}

QString TBuggerFrm::Text() const { return crlfText(m_memo); }

// A failed or stopped post makes this false. The success text is shown in an info box.
bool TBuggerFrm::CanClose() { return Send(true, QStringLiteral("报告成功！我们会尽快处理并与您联系，谢谢！")); }

// ---- TFeedbackFrm ----------------------------------------------------------------------------

QString TFeedbackFrm::ComposeText(const TContact &contact, const QString &opinion)
{
    const auto line = [](const char *label, const QString &value) {
        // rightJustified pads on the left to 15 characters and does not cut longer labels:
        // "Company: " has 9 characters and gets 6 spaces, "Email: " gets 8.
        return (QLatin1String(label) + QStringLiteral(": ")).rightJustified(15) + value + CrLf;
    };
    // Note always carries an empty value. The opinion already arrives in CR LF form from crlfText,
    // and each rule is 45 dashes.
    return line("Company", contact.Company) + line("Address", contact.Address) + line("Zip", contact.Zip)
           + line("Linkman", contact.Linkman) + line("LinkTel", contact.LinkTel) + line("Email", contact.Email)
           + line("Note", QString()) + LongDashes + CrLf + opinion + CrLf + LongDashes + CrLf;
}

TFeedbackFrm::TFeedbackFrm(QWidget *parent) : TSupportDlg(parent)
{
    setObjectName(QStringLiteral("FeedbackFrm"));
    setWindowTitle(QStringLiteral("用户反馈表"));
    OkBtn1()->setText(QStringLiteral("提交(&S)"));
    auto *layout = new QVBoxLayout(Body());
    addLabel(layout, QStringLiteral("您安装使用Tavlo软件，希望本软件能满足您的要求，并给您的工作带来一份轻松愉快。"));
    addLabel(layout, QStringLiteral("感谢"));
    addLabel(layout, QStringLiteral("为进一步改进和提高本公司产品的质量和售后服务工作，我们殷切期望您对本公司产品的使用情况提出宝贵意见和建议。"));
    addLabel(layout, QStringLiteral("我们在今后的工作中会充分参考您所给予的宝贵资料，不断地改进我们的产品和服务质量。"));
    addLabel(layout, QStringLiteral("如果您对我们的产品感到满意，请向您的朋友推荐。"));
    addLabel(layout, QStringLiteral("再次表达我们的谢意！"));
    QLabel *topics = addLabel(layout, QStringLiteral("请参考以下几个主题发表您的看法或意见："));
    for (const QString &topic : {QStringLiteral("1.您希望添加哪些新功能"), QStringLiteral("2.现有功能哪些是做得不够好，需要改进或是无用的，可以删除"),
                                 QStringLiteral("3.与您曾经用过的软件相比较，哪些是值得借鉴的"), QStringLiteral("4.您希望本公司将来研制哪一类软件"),
                                 QStringLiteral("5.本类软件，您的心理价位是多少"), QStringLiteral("6.您的需求及其他值得反馈的内容")})
        addLabel(layout, topic);
    m_opinion = new QPlainTextEdit;
    m_opinion->setObjectName(QStringLiteral("memOpinion"));
    topics->setBuddy(m_opinion);
    layout->addWidget(m_opinion, 1);

    addLabel(layout, QStringLiteral("请留下您的联系方式(不是必须)"));
    auto *form = new QFormLayout;
    m_company = AddLabeledEdit(form, QStringLiteral("用户名称："), QStringLiteral("edtCompany"));
    m_address = AddLabeledEdit(form, QStringLiteral("通信地址："), QStringLiteral("edtAddress"));
    m_zip = AddLabeledEdit(form, QStringLiteral("邮政编码："), QStringLiteral("edtZip"));
    m_linkman = AddLabeledEdit(form, QStringLiteral("联系人："), QStringLiteral("edtLinkman"));
    m_tel = AddLabeledEdit(form, QStringLiteral("联系电话："), QStringLiteral("edtLinkTel"));
    m_email = AddLabeledEdit(form, QStringLiteral("E-mail："), QStringLiteral("edtEmail"));
    layout->addLayout(form);
    m_showOnExit = new QCheckBox(QStringLiteral("退出系统时请显示此反馈表单"));
    m_showOnExit->setObjectName(QStringLiteral("chkShowOnExit"));
    layout->addWidget(m_showOnExit);
    addSaveButton();

    // Five of the six contact fields are prefilled from the company record, the linkman from its
    // Manager. The e-mail field starts empty.
    const TCompany &company = Company();
    m_company->setText(company.CompanyName);
    m_address->setText(company.Address);
    m_zip->setText(company.Zip);
    m_linkman->setText(company.Manager);
    m_tel->setText(company.Tel);
    m_showOnExit->setChecked(KeyValue().GetBool(KeyValueKey::FeedbackPrompt));
    // clicked fires only on a user action, not on the setChecked above, so loading the box writes
    // nothing. Each click stores the setting at once, whether or not the form is later sent.
    TCommandRoute::Connect(m_showOnExit, &QCheckBox::clicked, this,
                           [](bool checked) { KeyValue().SetValue(KeyValueKey::FeedbackPrompt, checked); });
    resize(600, 760);
}

void TFeedbackFrm::Execute(QWidget *parent)
{
    TFeedbackFrm frm(parent);
    frm.exec();
}

QString TFeedbackFrm::Text() const
{
    // The values are listed in the order of TContact's members, which aggregate initialisation
    // depends on.
    return ComposeText({m_company->text(), m_address->text(), m_zip->text(), m_linkman->text(), m_tel->text(), m_email->text()},
                       crlfText(m_opinion));
}

// Unlike the error report, the result is shown with Inform rather than an info box.
bool TFeedbackFrm::CanClose() { return Send(false, QStringLiteral(":) 反馈成功！谢谢您的支持！")); }
