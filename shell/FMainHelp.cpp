// Help pages and the product's web page.
#include "foundation/FOpenFiles.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "shell/CHelpIndex.h"
#include "shell/CHelpTexts.h"
#include "shell/CMainStoreHost.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"

namespace {
// Shell-thread mode: the text is an address, not a file.
constexpr int kOpenAddress = 1;

// The folders whose index is loaded and their index records.
void CountLoaded(const TtwMailboxes& level, int& folders, qsizetype& records)
{
    // The counters are added to and not reset, so the caller sets them to zero once and can sum
    // several trees. Children are visited even when their parent's index is not loaded.
    for (const TtwMailbox* mailbox : level.Mailboxes) {
        if (mailbox->IndexLoaded) {
            ++folders;
            records += mailbox->Items.size();
        }
        if (mailbox->Children)
            CountLoaded(*mailbox->Children, folders, records);
    }
}
} // namespace

void TFrmMain::Contents1Click() { HelpOnPath(QString::fromLatin1(HelpIndex::kContentsPage)); }

void TFrmMain::TavoScriptHelp() { HelpOnPath(QStringLiteral("tavoscriptindex.html")); }

void TFrmMain::HelpOnPath(const QString& file, const QString& anchor)
{
    // Without a handler the request is dropped silently, here and in the two methods below.
    if (OnShowHelp)
        OnShowHelp({file, anchor, {}});
}

void TFrmMain::HelpOnWord(const QString& word)
{
    if (OnShowHelp)
        OnShowHelp(HelpIndex::HelpOnWord(HelpFolder, word));
}

void TFrmMain::HelpOnTopic(const QString& topic)
{
    // An empty target is not passed on, so a topic without a page leaves the handler uncalled.
    // HelpOnWord makes no such test and hands over whatever it gets.
    const THelpTarget target = HelpIndex::HelpOnTopic(HelpFolder, topic);
    if (OnShowHelp && !target.IsEmpty())
        OnShowHelp(target);
}

QStringList TFrmMain::DiagnosticView()
{
    // The trace is switched on before the store is told of the change, and nothing here switches
    // it off again. Both happen even when there is no store and the result is empty.
    NetTrace = true;
    StoreHost().SettingsChanged();
    IMailStore* store = MailStore();
    if (!store)
        return {};
    if (!DebugLog) {
        int folders = 0;
        qsizetype records = 0;
        CountLoaded(store->LocalTree(), folders, records);
        CountLoaded(store->SystemTree(), folders, records);
        AddDebug(QStringLiteral("<pre><b>DEBUG MODE TURNED ON</b><br>"));
        AddDebug(QStringLiteral("Mailboxes loaded:   ") + QString::number(folders));
        AddDebug(QStringLiteral("Messages indexed:   ") + QString::number(records));
    }
    QStringList lines;
    store->CollectDebugLogs(lines);
    return lines;
}

QString TFrmMain::GetURL(const QString& name, const QString& value) const
{
    return HelpTexts::GetURL(ShortVersion, name, value);
}

void TFrmMain::WebSite1Click() { ShellOpenFile(GetURL(QStringLiteral("web"), QStringLiteral("200"))); }

void TFrmMain::LaunchProductHome()
{
    // The mode tells the shell thread to treat the text as an address; WebSite1Click opens its
    // page directly instead.
    ShellOpenInThread(GetURL(QStringLiteral("web"), QStringLiteral("1000")), kOpenAddress);
}
