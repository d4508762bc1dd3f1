/*
 * Runs a command and shows any Exception's message in an error box; EAbort is caught first and
 * ends the command with nothing shown.
 */
#include "commandguard.h"

#include "data/errors.h"
#include "data/zwlib.h"

void RunGuarded(const std::function<void()> &command)
{
    try {
        command();
    } catch (const EAbort &) {
    } catch (const Exception &e) {
        ShowError(e.message());
    }
}
