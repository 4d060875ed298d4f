// The "/debug" trace of the automation services: a line reaches the
// controller's debug log only while the log is on.
#pragma once
#include <QString>
#include <functional>

class TFrmMain;

// None without a controller: nothing is traced.
std::function<void(const QString&)> DebugTrace(TFrmMain* main);
