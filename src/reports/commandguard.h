#pragma once
#include <functional>

// Runs a command of a report window: a failure is shown in an error box and the window stays
// as it was; a silent abort (a missing right, already reported) ends the command quietly.
void RunGuarded(const std::function<void()> &command);
