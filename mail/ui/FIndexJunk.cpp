// The message list: the junk-mail commands and the ban and allow lists.
#include "foundation/CDataPaths.h"
#include "foundation/CTranslate.h"
#include "foundation/FMailboxFiles.h"
#include "foundation/FtwCommon.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMessageListHost.h"
#include "shell/CMainSettings.h"
#include "shell/IMailSettings.h"

#include <QFile>

// Turns a junk command on the focused message into one line of a ban or allow list, and hands the
// spam verdicts to the host. MenuJunk1Click first makes sure the filter is on, JunkListEntry then
// picks the text, list and message for the command, and AppendJunkListLine writes the text to the
// list's file. The verdict commands leave the lists alone and call the host; some also raise an
// error counter in the settings.
TJunkListEntry TFrmIndex::JunkListEntry(TJunkListCommand command, const TIndexItem& item)
{
    QString address = item.From;
    StripToEmailAddress(address);
    const qsizetype at = address.indexOf(u'@');
    const QString domain = at >= 0 ? address.mid(at + 1) : address;
    TJunkListEntry entry;
    switch (command) {
    case jcBanSubject:
        entry = {item.Subject, jlBannedSubjects,
                 SorlaTr("Banned subject") + QStringLiteral("\r\n\"") + item.Subject.left(30) + u'"'};
        break;
    case jcBanSender:
        entry = {address, jlBannedSenders, SorlaTr("Banned sender\r\n%s")};
        break;
    case jcBanDomain:
        entry = {domain, jlBannedSenders, SorlaTr("Banned domain\r\n%s")};
        break;
    case jcAllowSender:
        entry = {address, jlAllowedSenders, SorlaTr("Allowed sender\r\n%s")};
        break;
    case jcAllowDomain:
        entry = {domain, jlAllowedSenders, SorlaTr("Allowed domain\r\n%s")};
        break;
    }
    // One entry is one line: a line break in a decoded subject would add a second.
    for (QChar& c : entry.Text)
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            c = u' ';
    entry.Message.replace(QStringLiteral("%s"), entry.Text);
    return entry;
}

bool TFrmIndex::AppendJunkListLine(const QString& text, const QString& file)
{
    // Asked before the append: afterwards the file exists in any case, and a new list would keep
    // its default permissions.
    const bool fresh = !QFile::exists(file);
    if (!AppendLinesToFile(text, file))
        return false;
    // The lists say whom the user trusts: only the user reads a new one.
    if (fresh)
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

void TFrmIndex::MenuJunk1Click(TJunkListCommand command)
{
    // The entry comes from the focused row alone, however many rows are selected; with nothing
    // selected the command does nothing.
    const TIndexItem* item = FRows.Focused ? FRows.Focused->Data : nullptr;
    if (!item || SelectedCount() == 0)
        return;
    if (!FHost->JunkFilterEnabled()) {
        if (!FHost->AskYesNo(SorlaTr("Junk Mail Filtering is currently disabled.\r\nDo you want to enable it?")))
            return;
        FHost->EnableJunkFilter();
    }
    const TJunkListEntry entry = JunkListEntry(command, *item);
    const QString list = FHost->JunkListFile(entry.List);
    // Nothing is written for an empty subject or address, but a filter enabled above stays on.
    if (entry.Text.isEmpty() || list.isEmpty())
        return;
    if (AppendJunkListLine(entry.Text, DataPaths::ResolveDataFile(list)))
        FHost->ShowHintBalloon(entry.Message, 0);
}

void TFrmIndex::MenuIsSpamMoveClick()
{
    FHost->FileSelectedAsJunkMail();
    // Counts one per command, not one per message.
    FSettingsOwner.ChangeSettings([](TMainSettings& settings) { ++settings.Program.JunkFalseNeg; });
}

void TFrmIndex::MenuIsSpamClick()
{
    FHost->ClassifyMessages(true, false, false);
    FSettingsOwner.ChangeSettings([](TMainSettings& settings) { ++settings.Program.JunkFalseNeg; });
}

void TFrmIndex::MenuIsNotSpamClick()
{
    FHost->ClassifyMessages(false, false, false);
    FSettingsOwner.ChangeSettings([](TMainSettings& settings) { ++settings.Program.JunkFalsePos; });
}

void TFrmIndex::MenuTagSpamClick() { FHost->ClassifyMessages(true, true, false); }

void TFrmIndex::MenuSubtractJunkClick() { FHost->ClassifyMessages(true, false, true); }

void TFrmIndex::MenuSubtractGoodClick() { FHost->ClassifyMessages(false, false, true); }
