#pragma once
#include <functional>

// The one route by which the failure of a command reaches the user. Windows run the commands
// of their buttons and menus through RunCommand, so that no error travels through Qt's event
// loop; the application installs the handler that shows the error (with its offer to report
// it). Without a handler a failure is shown in an error box. A silent abort (a missing right,
// already reported) ends the command quietly either way.
class TCommandRoute {
public:
    // Called inside the catch block of the failed command: it may rethrow to see the error.
    using FailureHandler = std::function<void()>;
    static void SetFailureHandler(FailureHandler handler);

    static void RunCommand(const std::function<void()> &command);
};
