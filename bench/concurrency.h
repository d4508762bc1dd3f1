#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// The figures of lists that follow other workstations, on the server database of connStr that
// Database() is open on: refresh_<name>.
void MeasureRefresh(const QString &name, const QString &connStr, const std::function<bool(const QByteArray &)> &wanted);
