// The run over the messages selected in the message list.
#include "automation/CScriptText.h"
#include "automation/FParser.h"
#include "foundation/IUiPrompts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CStatusHeaders.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "shell/IScriptSelection.h"

#include <QScopeGuard>

namespace {

// The guard in RunLines clears this same status place through a literal 10, so the two must change
// together.
constexpr int kStatusScript = 10;

} // namespace

// Reads the script once and then runs it for each selected message in turn, with one private
// message per item. True also covers a missing or empty selection; false means a busy parser, an
// unreadable script or a walk that ended early.
bool TFrmParser::RunOnSelectedMessages(const QString& scriptName)
{
    if (Busy)
        return false;
    FromIncomingList = false;
    RunActive = false;
    RunMode = 5;
    // Reset before the walk, as RunOnSelectedItem tests it after each run and a value left from
    // before would end the walk at the first message.
    ListCleared = false;
    TScriptLines lines;
    if (!ReadScript(ScriptFileOf(scriptName), lines)) {
        UiPrompts().SetStatusText(kStatusScript, QString());
        return false;
    }
    ScriptName = scriptName;
    UiPrompts().SetStatusText(kStatusScript, QStringLiteral("Press ESC to abort script %1...").arg(scriptName));
    if (Progress)
        Progress->DisableControls(scriptName);
    const auto end = qScopeGuard([this] {
        if (Progress)
            Progress->EnableControls();
        UiPrompts().SetStatusText(kStatusScript, QString());
        ScriptName.clear();
    });
    IScriptSelection* selection = FHost.Selection();
    if (!selection)
        return true;
    // The next item is asked for after the current one has been run and perhaps deleted, so the
    // selection has to keep its place without that item.
    for (TIndexItem* item = selection->GetFirstSelectedAlt(); item; item = selection->GetNextSelectedAlt())
        if (!RunOnSelectedItem(item, lines, *selection))
            return false;
    return true;
}

// One message of the walk; false ends the walk.
bool TFrmParser::RunOnSelectedItem(TIndexItem* item, const TScriptLines& lines, IScriptSelection& selection)
{
    TmsMessage message;
    // Gives null for an item without a mailbox or with one of another type. The script then still
    // runs, on an empty message, and no tag is written.
    auto* mailbox = dynamic_cast<TtwMailbox*>(item->Mailbox);
    if (mailbox)
        mailbox->LoadMessage(item, &message, true);
    TtwAccount* account = AccountNamed(FHost, GetHeaderField(message.Headers, QStringLiteral("X-Account")));
    // Only the script may ask for deletion.
    ClearDeleteFlag(&message);
    const QByteArray selected = selection.SelectedText(item);
    if (!selected.isEmpty()) {
        // Text marked by the user replaces the body for this run. It is plain text whatever the
        // message was, so both content types have to follow.
        message.Body = ScriptText::SplitLines(selected);
        message.SetContentType(QStringLiteral("text/plain"));
        message.SetBodyContentType(QStringLiteral("text/plain"));
    }
    // ListCleared is tested before the item is used again, since the pointer may not outlive the
    // list it came from.
    if (!RunLines(lines, &message, QString(), ScriptName, FromIncomingList, account) || ListCleared)
        return false;
    // RunLines has copied the script's changes back into message; a Tag of -1 marks the entry as
    // tagged, any other value as untagged.
    if (mailbox)
        mailbox->SetEntryTagged(item, message.Tag == -1);
    // The flag was cleared before the run, so finding it set here means that the script set it.
    if (HasDeleteFlag(&message)) {
        // The item is gone with its message: nothing of it to refresh.
        selection.DeleteMessage(item);
        // Read again because the deletion itself may have led to a cleared list.
        return !ListCleared;
    }
    selection.RefreshItem(item, message);
    return true;
}
