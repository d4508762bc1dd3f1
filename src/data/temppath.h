#pragma once
#include <QString>

// The program's private temporary folder, with a trailing separator; removed at exit.
QString TempPath();
