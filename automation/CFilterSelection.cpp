// A list run by hand over the message list's selection, with the junk
// test's report per message.
#include "automation/CFilterEngine.h"

#include "automation/CJunkScore.h"
#include "automation/IFilterHost.h"
#include "mail/model/CStatusHeaders.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "shell/IFilterSelection.h"

namespace {

// The number of messages between two repaints: 5 messages repaint after each one, 40 after every
// 5, 300 after every 20 and 2000 after every 50.
int RefreshStep(int count)
{
    if (count <= 5)
        return 1;
    if (count <= 50)
        return 5;
    if (count <= 100)
        return 10;
    return count <= 1000 ? 20 : 50;
}

// The lowest junk score is 10, which must agree with the "> 9" test in RunFiltersOnSelection.
QString JunkBand(int score)
{
    if (score <= 9)
        return QStringLiteral("would NOT be considered junk mail at any sensitivity.");
    if (score <= 11)
        return QStringLiteral("would be considered junk mail only at high sensitivity.");
    if (score <= 14)
        return QStringLiteral("would be considered junk mail at high and medium sensitivity.");
    return QStringLiteral("would be considered junk mail at high, medium and low sensitivity.");
}

// The index is the list kind, so the order must match TFilterListKind; the names are compared with
// exact case.
const char* const kMenuSenders[kFilterListCount] = {
    "Incoming1", "Outgoing1", "Predownload1", "PostSend1", "Manual11", "Manual21", "Manual31", "Manual41",
};

} // namespace

// "Message "Subject"" and the band, the score and every detail line.
QString JunkTestReport(TmsMessage& message)
{
    // Score and details come from the message as it stands, so the junk list must have run on it
    // before.
    const int score = JunkScoreOf(message);
    QString text = QStringLiteral("Message \"") + message.Subject + QStringLiteral("\"\n") + JunkBand(score)
                   + QStringLiteral(" [XPS") + QString::number(score) + QStringLiteral("]\n\n");
    for (const QString& detail : GetHeaderFields(message.Headers, QStringLiteral("X-Tavo-Score-Detail")))
        text += detail + u'\n';
    return text;
}

void TFilterEngine::RunFiltersOnSelection(int kind, IFilterSelection& selection)
{
    const QList<TIndexItem*> items = selection.SelectedItems();
    // Both junk kinds run as the junk test here, so a run by hand does not ask for the verdict of
    // kind 8.
    const bool junkTest = kind == flkJunkScore || kind == flkJunkTest;
    if (items.isEmpty() || Lists.RunList(junkTest ? flkJunkTest : kind).Count() == 0)
        return;
    selection.LockUI(true);
    selection.BeginUpdate();
    selection.SetStatusText(QStringLiteral("Press ESC to abort filters..."));
    FHost.EscapePressed();
    const int step = RefreshStep(int(items.size()));
    TIndexItem* kept = nullptr;
    int done = 0;
    for (TIndexItem* item : items) {
        std::unique_ptr<TmsMessage> message = selection.LoadMessage(item);
        if (message) {
            // An old delete flag would look like the work of a rule when it is tested after the
            // run.
            ClearDeleteFlag(message.get());
            if (junkTest) {
                // Old details would otherwise show up in the new report.
                DeleteAllHeaderFields(message->Headers, QStringLiteral("X-Tavo-Score"));
                DeleteAllHeaderFields(message->Headers, QStringLiteral("X-Tavo-Score-Detail"));
            }
            RunFilterList(*message, item, junkTest ? flkJunkTest : kind, nullptr, selection.AccountOf(item), -1);
            if (junkTest)
                selection.ShowReport(JunkTestReport(*message), JunkScoreOf(*message) > 9);
            // The junk test never deletes. The last message that stays is remembered for the
            // selection afterwards.
            if (!junkTest && HasDeleteFlag(message.get())) {
                selection.DeleteItem(item);
            } else {
                kept = item;
                selection.RefreshItem(item, *message);
            }
        }
        // Closing and reopening the update lets the list show its progress in between.
        if (++done % step == 0) {
            selection.EndUpdate();
            selection.BeginUpdate();
        }
        FHost.KeepAlive();
        // Escape is asked after each message, so the current one is finished. The loop is left
        // with break so that the interface is unlocked below.
        if (FHost.EscapePressed())
            break;
    }
    selection.EndUpdate();
    selection.LockUI(false);
    selection.SetStatusText(QString());
    // kept is null when every message was deleted or could not be loaded.
    selection.SelectAfterRun(kept);
}

void TFilterEngine::RunFilters(const QString& sender, IFilterSelection& selection)
{
    for (int kind = 0; kind < kFilterListCount; ++kind)
        if (sender == QLatin1String(kMenuSenders[kind])) {
            // Comes before the selection is read or the interface locked. A sender not in the
            // table does nothing.
            EnsureFiltersIdle();
            RunFiltersOnSelection(kind, selection);
        }
}
