#pragma once
#include <QByteArray>

// Symmetric byte-wise scrambler of stored settings; its own inverse.
QByteArray Scramble(const QByteArray &bytes);
