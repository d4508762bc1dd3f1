#pragma once
#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

// The application-wide error handler: every error that no command handled ends here. The
// silent abort of a rights check passes without a word; any other error is shown with the
// offer to send it to the maker as an error report.
class TErrorHandler {
public:
    // Sends the report of one error (message and class name of the error); installed by the
    // error report window.
    using Reporter = std::function<void(const QString &message, const QString &className)>;
    static void SetReporter(Reporter reporter);

    // The text of the error box for an error message.
    static QString BoxText(const QString &message);
    // The class name of an error as the report names it ("EDatabaseError").
    static QString ClassName(const std::exception &error);

    static void Handle(const std::exception &error);
    // For use inside a catch block: handles whatever is being caught. Installed as the failure
    // handler of the command route.
    static void HandleCurrent();
};

// The application object. Commands run on the command route; an exception that still leaves a
// slot is caught here as a last net and handed to the error handler.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
