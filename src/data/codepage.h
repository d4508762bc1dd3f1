/*
 * Code page 936 conversions and a byte-length measure.
 */
#pragma once
#include <QByteArray>
#include <QString>

// Code page 936 conversions.
QByteArray ToAnsi(const QString &text);
QString FromAnsi(const QByteArray &bytes);
int AnsiLength(const QString &text);
