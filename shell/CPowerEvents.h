// The machine's sleep reaches the controller: the event tick pauses while the
// machine sleeps and lets a few ticks pass after it wakes.
#pragma once

class TAPM;
class TFrmMain;

void BindPowerEvents(TAPM& apm, TFrmMain& main);
