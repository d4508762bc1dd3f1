#include "commandroute.h"

#include "data/errors.h"
#include "data/zwlib.h"

namespace {
TCommandRoute::FailureHandler &failureHandler()
{
    static TCommandRoute::FailureHandler installed;
    return installed;
}

void showFailure()
{
    try {
        throw;
    } catch (const EAbort &) {
    } catch (const Exception &e) {
        ShowError(e.message());
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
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
