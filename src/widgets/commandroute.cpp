/*
 * Runs every command inside RunCommand's catch, so any exception it throws is shown there and
 * never left to the event loop. A handler installed with SetFailureHandler takes every failure.
 * Without one, showFailure rethrows the active exception and lets ShowPlainFailure pick the box.
 * RunPlainCommand wraps a command so that program exceptions reach RunCommand as plain errors.
 */
#include "commandroute.h"

#include "data/database.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "data/newerschema.h"
#include "data/unwritable.h"

namespace {
TCommandRoute::FailureHandler &failureHandler()
{
    static TCommandRoute::FailureHandler installed;
    return installed;
}

// Must be called inside a catch block: the bare throw rethrows the exception being handled so it
// can be sorted by type.
void showFailure()
{
    try {
        throw;
    } catch (const std::exception &e) {
        if (TCommandRoute::ShowPlainFailure(e))
            return;
        const auto *own = dynamic_cast<const Exception *>(&e);
        // Not a plain failure: a program Exception shows its message, any other std::exception
        // shows its what() read as UTF-8.
        ShowError(own ? own->message() : QString::fromUtf8(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("未知的异常."));
    }
}
} // namespace

void TCommandRoute::SetFailureHandler(FailureHandler handler) { failureHandler() = std::move(handler); }

void TCommandRoute::RunCommand(const std::function<void()> &command)
{
    try {
        command();
    } catch (...) {
        if (failureHandler())
            failureHandler()();
        else
            showFailure();
    }
}

void TCommandRoute::RunPlainCommand(const std::function<void()> &command)
{
    RunCommand([&command] {
        try {
            command();
        } catch (const EAbort &) {
            throw;
        } catch (const EInformation &) {
            throw;
        } catch (const EPlainError &) {
            throw;
        } catch (const Exception &e) {
            throw EPlainError(e.message());
        }
    });
}

bool TCommandRoute::ShowPlainFailure(const std::exception &error)
{
    // Types are tested in this order and the first match decides.
    if (const auto *denied = dynamic_cast<const ENoRight *>(&error)) {
        InfoBox(denied->message());
        return true;
    }
    if (dynamic_cast<const EAbort *>(&error))
        return true;
    if (const auto *info = dynamic_cast<const EInformation *>(&error)) {
        InfoBox(info->message());
        return true;
    }
    if (const auto *plain = dynamic_cast<const EPlainError *>(&error)) {
        ShowError(plain->message());
        return true;
    }
    if (const auto *readOnly = dynamic_cast<const EReadOnlyDatabase *>(&error)) {
        const QString newer = NewerSchemaMessage(Database());
        ShowError(newer.isEmpty() ? readOnly->message() : readOnly->message() + QStringLiteral("\r\n") + newer);
        return true;
    }
    if (const auto *db = dynamic_cast<const EDatabaseError *>(&error)) {
        // A database error counts as plain only when UnwritableReason finds a reason in the
        // engine's text; otherwise false leaves it to be reported.
        if (const QString reason = UnwritableReason(db->engineText()); !reason.isEmpty()) {
            ShowError(UnwritableMessage(reason, db->engineText()));
            return true;
        }
    }
    return false;
}
