// The junk-mail settings window as values: the controls' positions taken from
// the program's settings and written back, the sensitivity and Bayesian
// presets, the status text and the move of the junk rule between the
// Incoming and Prefetch lists.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TFilterLists;
struct TProgramSettings;

// What the controls show.
struct TJunkControls {
    bool Enabled = false;
    int Sensitivity = 12;
    bool PreFetch = false;
    bool BayesOn = true;
    bool NonBayesOn = true;
    int Threshold = 90; // hundredths
    int BiasBar = 20;   // the bias x 10, fraction cut off
    int JunkScore = 20;
    int GoodScore = 0;  // shown as 0 to -100
};

TJunkControls JunkControlsOf(const TProgramSettings& program);
// "High", "Medium", "Low" and "Custom Sensitivity".
QStringList SensitivityPresetCaptions();
// 0 for 10, 1 for 12, 2 for 15, else 3 (custom).
int SensitivityPresetOf(int bar);
// The bar of a preset; none (-1) for custom.
int SensitivityOfPreset(int preset);
// "Reset Defaults" and "Strict Bayesian".
void ResetBayesDefaults(TJunkControls& controls);
void StrictBayesian(TJunkControls& controls);

// ApplySettings: the controls into the settings (the enabled flag through
// setEnabled, which also sets the junk rule), the junk list's switches, and
// the junk rule moved to the list that pre-fetch picks.
void ApplyJunkControls(const TJunkControls& controls, TProgramSettings& program, TFilterLists& lists,
                       const std::function<void(bool)>& setEnabled);

// What the status text is built from.
struct TJunkStatus {
    bool Enabled = false;
    bool BayesOn = true;
    bool NonBayesOn = true;
    bool PreFetch = false;
    int JunkTokens = 0;
    int GoodTokens = 0;
    int JunkRules = 0;
    int Filtered = 0, Unfiltered = 0, FalsePos = 0, FalseNeg = 0;
};
// The HTML lines of UpdateStatusMessage, each ending in "<br>".
QString JunkStatusText(const TJunkStatus& status);
