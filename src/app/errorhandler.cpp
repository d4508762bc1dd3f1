/*
 * Keeps the installed reporter in a function-local static. An error box asks the user, and only on
 * "是" are the message and the demangled class name passed to the reporter, if one is set. Handle
 * first lets the command route show plain failures, then takes the message from the program's
 * Exception or from what(). HandleCurrent rethrows the active exception to sort it. TApplication
 * installs HandleCurrent as the route's failure handler and also calls it from notify.
 */
#include "errorhandler.h"

#include "maintenance/support.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "widgets/commandroute.h"

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {
TErrorHandler::Reporter &reporter()
{
    // Empty until SetReporter runs; showError then still asks but sends nothing.
    static TErrorHandler::Reporter installed;
    return installed;
}

// Shows the box; on "是" hands the error to the reporter.
void showError(const QString &message, const QString &className)
{
    if (AskYesNo(TErrorHandler::BoxText(message), MessageBoxes::Kind::Error) == MessageBoxes::Answer::Yes && reporter())
        reporter()(message, className);
}
} // namespace

void TErrorHandler::SetReporter(Reporter r) { reporter() = std::move(r); }

QString TErrorHandler::BoxText(const QString &message)
{
    const QString intro = QStringLiteral("\r\n非常抱歉,系统遇到如下异常:\r\n\r\n") + message;
    // no report is offered for sending where none can be sent; it can still be kept in a file
    if (SupportSettings().Url.trimmed().isEmpty())
        return intro + QStringLiteral("\r\n\r\n") + NoAddressMessage()
               + QStringLiteral(" 您可以点击\"是\"查看错误报告并将它保存到文件.") + ContactParagraph();
    return intro + QStringLiteral("\r\n\r\n您可以点击\"是\"将此问题作为Bug发送到我们的网站上!") + ContactParagraph();
}

QString TErrorHandler::ClassName(const std::exception &error)
{
    const char *mangled = typeid(error).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, freed here with std::free. A nonzero status or a
    // null result falls back to the mangled name.
    std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
}

void TErrorHandler::Handle(const std::exception &error)
{
    if (TCommandRoute::ShowPlainFailure(error))
        return;
    const auto *own = dynamic_cast<const Exception *>(&error);
    showError(own ? own->message() : QString::fromUtf8(error.what()), ClassName(error));
}

void TErrorHandler::HandleCurrent()
{
    try {
        // Outside a catch block this bare throw finds no exception and ends the program through
        // std::terminate.
        throw;
    } catch (const std::exception &e) {
        Handle(e);
    } catch (...) {
        showError(QStringLiteral("未知的异常."), QStringLiteral("unknown"));
    }
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // the commands of the windows below the application end here too
    TCommandRoute::SetFailureHandler([] { TErrorHandler::HandleCurrent(); });
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TErrorHandler::HandleCurrent();
    }
    // An exception caught here makes the event count as not handled.
    return false;
}
