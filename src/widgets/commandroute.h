#pragma once
#include <QObject>
#include <concepts>
#include <exception>
#include <functional>
#include <utility>

// The one route by which the commands of the program (menu items, buttons, grid actions) run
// and their failures reach the user, so that no error travels through Qt's event loop. Windows
// connect their commands with Connect, or run one directly with RunCommand; the application
// installs the handler that shows the error (with its offer to report it). Without a handler a
// failure is shown in an error box. A silent abort (a missing right, already reported) ends the
// command quietly either way, and an information-kind failure is shown in an information box.
class TCommandRoute {
public:
    // Called inside the catch block of the failed command: it may rethrow to see the error.
    using FailureHandler = std::function<void()>;
    static void SetFailureHandler(FailureHandler handler);

    static void RunCommand(const std::function<void()> &command);
    // Runs a command whose failures are the user's to see (a template or file that cannot be
    // read or written): they are shown as plain errors, without the offer to report them.
    static void RunPlainCommand(const std::function<void()> &command);

    // Connects a signal to a command run on the route; the command takes as many of the
    // signal's arguments as it wants, as with QObject::connect.
    template <typename Sender, typename Signal, typename Command>
    static QMetaObject::Connection Connect(const Sender *sender, Signal signal, const QObject *context, Command command)
    {
        return QObject::connect(sender, signal, context, Routed<Command>{std::move(command)});
    }
    // The same for a command whose failures are the user's to see (RunPlainCommand).
    template <typename Sender, typename Signal, typename Command>
    static QMetaObject::Connection ConnectPlain(const Sender *sender, Signal signal, const QObject *context, Command command)
    {
        return QObject::connect(sender, signal, context, Routed<Command, true>{std::move(command)});
    }
    // The same for a method of the receiver.
    template <typename Sender, typename Signal, typename Receiver, typename Owner, typename Result, typename... Args>
    static QMetaObject::Connection Connect(const Sender *sender, Signal signal, Receiver *receiver, Result (Owner::*method)(Args...))
    {
        return Connect(sender, signal, receiver, [receiver, method](Args... args) { (receiver->*method)(std::forward<Args>(args)...); });
    }

    // Shows a failure that needs no report (a silent abort, a plain or information-kind error)
    // and returns true; false for a fault the handler reports.
    static bool ShowPlainFailure(const std::exception &error);

private:
    template <typename Command, bool Plain = false>
    struct Routed {
        Command command;
        template <typename... Args>
            requires std::invocable<Command &, Args...>
        void operator()(Args &&...args)
        {
            const auto run = [&] { std::invoke(command, std::forward<Args>(args)...); };
            if constexpr (Plain)
                RunPlainCommand(run);
            else
                RunCommand(run);
        }
    };
};
