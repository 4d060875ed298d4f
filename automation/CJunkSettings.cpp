/*
 * Carries the junk settings between the program's settings and plain control values, and words the
 * status text. JunkControlsOf fills the controls, the presets change only the copy, and
 * ApplyJunkControls writes it back and then brings the junk rule into line. The status text is
 * built separately, from counts the caller has gathered, and touches no settings. Nothing here
 * keeps state between calls.
 */
#include "automation/CJunkSettings.h"

#include "automation/CFilterLists.h"
#include "foundation/CTranslate.h"
#include "shell/CSettingsSections.h"

#include <QLocale>

namespace {

// The index is the preset number, so the order must match the captions; the fourth caption,
// custom, has no bar.
const int kPresetBars[] = {10, 12, 15};

// "%.0n": whole, with thousands separators.
QString Thousands(double number)
{
    // A fixed locale keeps the separator a comma on every system: 12345 gives "12,345".
    QLocale english(QLocale::English);
    return english.toString(number, 'f', 0);
}

QStringList BayesLines(const TJunkStatus& s)
{
    const QString learnt = SorlaTr("so far they have learnt %1 junk words and %2 good words.")
                               .arg(Thousands(s.JunkTokens), Thousands(s.GoodTokens));
    // The smaller count decides, as both databases must have learnt enough: 5000 junk words with
    // 999 good ones is still "not yet active".
    if (std::min(s.JunkTokens, s.GoodTokens) >= 1000)
        return {SorlaTr("Bayesian learning filters are active;") + u' ' + learnt};
    return {SorlaTr("Bayesian learning filters are not yet active; they need to learn at least %1 words from both "
                    "junk and good mail;")
                .arg(Thousands(1000.01))
            + u' ' + learnt};
}

QString StatisticsLine(const TJunkStatus& s)
{
    // Summed as double, so the divisions below keep their fractions. The caller makes sure that
    // the total is not zero. With 30 filtered, 70 unfiltered, 2 missed junk and 1 false positive
    // the line reads 30%, 98.00% and 1.00%; the first figure is cut off, not rounded, so 2 of 3
    // gives 66.
    const double total = double(s.Filtered) + s.Unfiltered;
    return SorlaTr("%1% of incoming messages (%2) have been filtered as junk, with %3% accuracy (%4 missed) and "
                   "%5% false positives (%6 missed).")
               .arg(int(s.Filtered / total * 100))
               .arg(s.Filtered)
               .arg(QString::number(100 - s.FalseNeg / total * 100, 'f', 2))
               .arg(s.FalseNeg)
               .arg(QString::number(s.FalsePos / total * 100, 'f', 2))
               .arg(s.FalsePos)
           + QStringLiteral(" <a href=\"reset\">") + SorlaTr("Reset statistics.") + QStringLiteral("</a>");
}

void MoveRule(TFilterLists& lists, TtwFilter* rule, int to)
{
    // A rule in no list is left alone, and one already in the right list keeps its place instead
    // of going to the end.
    TFilterRuleList* from = rule->OwnerList;
    if (!from || from->Kind == to)
        return;
    lists.List(to).Append(from->Take(rule));
}

} // namespace

TJunkControls JunkControlsOf(const TProgramSettings& p)
{
    TJunkControls c;
    c.Enabled = p.JunkFilterEnabled;
    c.Sensitivity = p.JunkSensitivity;
    c.PreFetch = p.JunkPreFetch;
    c.BayesOn = p.JunkBayesOn;
    c.NonBayesOn = p.JunkNonBayesOn;
    c.Threshold = p.JunkBayesThreshold;
    // The cast cuts off, which is why ApplyJunkControls stores slightly more than a tenth of the
    // bar.
    c.BiasBar = int(p.JunkBayesBias * 10);
    c.JunkScore = p.JunkBayesSScore;
    c.GoodScore = p.JunkBayesGScore;
    return c;
}

QStringList SensitivityPresetCaptions()
{
    return {SorlaTr("High Sensitivity"), SorlaTr("Medium Sensitivity"), SorlaTr("Low Sensitivity"),
            SorlaTr("Custom Sensitivity")};
}

int SensitivityPresetOf(int bar)
{
    for (int i = 0; i < 3; ++i)
        if (kPresetBars[i] == bar)
            return i;
    return 3;
}

int SensitivityOfPreset(int preset) { return preset >= 0 && preset < 3 ? kPresetBars[preset] : -1; }

void ResetBayesDefaults(TJunkControls& c)
{
    c.Threshold = 90;
    c.BiasBar = 20;
    c.JunkScore = 20;
    c.GoodScore = 0;
}

void StrictBayesian(TJunkControls& c)
{
    c.Threshold = 90;
    c.BiasBar = 20;
    c.JunkScore = 100;
    c.GoodScore = 100;
}

void ApplyJunkControls(const TJunkControls& c, TProgramSettings& p, TFilterLists& lists,
                       const std::function<void(bool)>& setEnabled)
{
    p.JunkSensitivity = c.Sensitivity;
    // The enabled flag reaches the settings only by this function; with none given, p keeps its
    // old flag.
    if (setEnabled)
        setEnabled(c.Enabled);
    p.JunkPreFetch = c.PreFetch;
    p.JunkBayesOn = c.BayesOn;
    p.JunkNonBayesOn = c.NonBayesOn;
    p.JunkBayesThreshold = c.Threshold;
    // The small addition guards the cut in JunkControlsOf against a quotient just below its tenth:
    // bar 23 is stored as 2.301, which reads back as 23.
    p.JunkBayesBias = c.BiasBar / 10.0 + 0.001;
    p.JunkBayesSScore = c.JunkScore;
    p.JunkBayesGScore = c.GoodScore;
    lists.ApplyJunkRuleSwitches();
    TtwFilter* rule = lists.JunkRule();
    if (!rule)
        return;
    // Set here as well, since setEnabled may be empty.
    rule->Enabled = c.Enabled;
    MoveRule(lists, rule, c.PreFetch ? flkPrefetch : flkIncoming);
}

QString JunkStatusText(const TJunkStatus& s)
{
    QStringList lines;
    if (!s.Enabled) {
        lines << SorlaTr("Tavo will not scan for Junk Mail when checking mail.");
    } else {
        lines << SorlaTr("Incoming mail will automatically be scanned for junk mail.");
        // Without junk rules nothing can be detected, so this warning replaces all the lines about
        // filters and statistics.
        if (s.JunkRules == 0) {
            lines << SorlaTr("Junk mail filters are missing, check your configuration!");
        } else {
            if (s.BayesOn)
                lines << BayesLines(s);
            if (s.NonBayesOn)
                lines << SorlaTr("%1 special filters are currently active to scan all incoming messages for junk mail.")
                             .arg(s.JunkRules);
            // Before the first counted message the total is 0, and the percentages would divide by
            // it.
            if (s.Filtered + s.Unfiltered > 0)
                lines << StatisticsLine(s);
            lines << (s.PreFetch ? SorlaTr("If junk mail is detected it will be deleted from the server, only the "
                                           "message headers will be downloaded and saved to the %1 folder.")
                                 : SorlaTr("If junk mail is detected it will be deleted from the server, the whole "
                                           "message will be downloaded and saved to the %1 folder."))
                         .arg(SorlaTr("Junk Mail"));
        }
    }
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("<br>");
    return text;
}
