// What the device syncs read of the running program: the [Sync] settings,
// the first calendar and its folder, the shown and all address books, and the
// local mail folders written as folders of notes; nothing while no
// controller runs.
#pragma once
#include "calendar/model/ICalendarHost.h"
#include "exchange/CSyncDevices.h"

#include <functional>

class TFrmMain;

TSyncSources ProgramSyncSources(std::function<TFrmMain*()> main, TFrmCalendarDB& calendar);
// The calendar's drive targets as the devices find them (the calendar first, the tasks second).
bool SyncTargetPresent(TSyncDevices& devices, TSyncTarget target, QString* path);
