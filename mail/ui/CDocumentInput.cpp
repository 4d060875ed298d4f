/*
 * Gathers into one TDocumentInput what a message page needs from the settings, the message headers
 * and the accounts. MakeDocumentInput first copies the settings, then takes one of two paths: an
 * item with a nonzero Kind gets only its record and page settings, while mail gets the display
 * switches, addresses, attachments, server flags and control strips. The account name read from
 * the headers feeds several later steps, so it has to be filled in before them.
 */
#include "mail/ui/CDocumentInput.h"

#include "foundation/CVariableSources.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CServerCopies.h"
#include "shell/CMainSettings.h"
#include "shell/CViewPages.h"
#include "shell/IMailFrame.h"
#include "shell/IPimSearch.h"

namespace {

QStringList AddressesHtml(const TmsAddressList& list)
{
    QStringList html;
    for (int i = 0; i < list.Count(); ++i)
        html << FormatAddressHtml(*list.Items(i));
    return html;
}

TDocumentSettings SettingsOf(const IMailFrame& main)
{
    const TMainSettings& s = main.Settings();
    const TProgramSettings& p = s.Program;
    TDocumentSettings d;
    // None becomes 0, Full becomes 2 and any other mode 1. MakeDocumentInput relies on 0 meaning
    // that no header block is shown.
    d.HeaderMode = s.Mail.HeaderMode == THeaderMode::None ? 0 : s.Mail.HeaderMode == THeaderMode::Full ? 2 : 1;
    d.Divider = p.DisplayHeadersDivider;
    d.SubjectRow = p.DisplayHeadersSubject;
    d.DateRow = p.DisplayHeadersDate;
    d.UserColumns = QStringList(p.UserCol.begin(), p.UserCol.end());
    d.AddressSeparator = p.HeaderDivider;
    d.ShowInLine = p.ShowInLine;
    d.ListOnTop = p.ShowAttOnTop;
    d.AttachmentsPane = s.Mail.ViewAttach;
    d.ColourQuoted = p.ColourQuoted;
    d.QuoteColours = DefaultQuoteColors(s.Skin.MessageText);
    // User colours are shifted by one, so entry 0 keeps its default. With three entries in
    // QuoteColours, ColQuote[0] and ColQuote[1] fill entries 1 and 2, and a third user colour is
    // left out.
    for (size_t i = 0; i < p.ColQuote.size() && i + 1 < d.QuoteColours.size(); ++i)
        d.QuoteColours[i + 1] = p.ColQuote[i];
    d.QuotePrefix = s.Message.QuoteChar;
    d.MessageFont = p.MessageFont;
    d.MessageFontSize = p.MessageFontSize;
    d.FontSizeBias = p.FontSizeBias;
    d.MessageBack = s.Skin.MessageBack;
    d.SkinStyleSheet = s.Skin.StyleSheet;
    d.ControlStrip = s.Skin.ControlStrip;
    d.DataFolder = main.DataFolder();
    d.AttachFolder = main.AttachFolder();
    d.ProgramCharSet = p.CharSet;
    return d;
}

// The record a search found, copied here for its page.
void AddPimItem(TDocumentInput& in, const IMailFrame& main, const TIndexItem& item)
{
    in.ItemKind = item.Kind;
    TPimPageItem found;
    found.Kind = item.Kind;
    found.Key = item.MessageId;
    // Without a search provider the page item still carries the kind and key set above.
    if (IPimSearch* records = PimSearch())
        found = records->FindItem(item.Kind, item.MessageId);
    in.PimItem = found;
    in.PimSettings = {main.Settings().Program.IndexFont, main.Settings().Program.IndexFontSize, main.Settings().Skin.MessageBack};
}

} // namespace

TDocumentInput MakeDocumentInput(const IMailFrame& main, TmsMessage& message, const TIndexItem* item,
                                 const TDisplaySwitches& switches)
{
    TDocumentInput in;
    in.Settings = SettingsOf(main);
    // Such an item returns early, so message is never read for it and the display switches have no
    // effect.
    if (item && item->Kind != 0) {
        AddPimItem(in, main, *item);
        return in;
    }
    // Must precede the variable capture below, which reads the strip's text from in.Settings.
    if (!in.Settings.ControlStrip.isEmpty())
        in.Settings.ControlStrip = TokenizeCommandLinks(in.Settings.ControlStrip);
    in.RawView = switches.RawView;
    in.HeaderBlock = switches.HeaderBlock && in.Settings.HeaderMode != 0;
    in.Sanitize = switches.Sanitize;
    in.StripHtml = switches.StripHtml;
    in.HighlightTerms = switches.HighlightTerms;
    in.ViewerWidth = switches.ViewerWidth;
    in.Monospace = main.Settings().Mail.ShowMonoFont;
    if (!message.Sender.IsEmpty())
        in.FromHtml = FormatAddressHtml(message.Sender);
    in.ToHtml = AddressesHtml(message.Recipients);
    in.CcHtml = AddressesHtml(message.CC);
    TmsAddressList bcc = message.BCC;
    for (const QString& value : GetHeaderFields(message.Headers, QStringLiteral("X-Bcc")))
        for (const QString& one : value.split(u',', Qt::SkipEmptyParts)) {
            TmsMailAddress address;
            ParseMailAddress(one, address);
            if (!address.IsEmpty())
                bcc.AddAddress(address.Address, address.Name);
        }
    in.BccHtml = AddressesHtml(bcc);
    for (const TAttachmentName& stored : GetAttachmentList(message))
        if (!stored.Item)
            in.Attachments << TDocumentAttachment{stored.Name, -1, stored.CameAs};
    in.Account = GetHeaderField(message.Headers, QStringLiteral("X-Account")).trimmed();
    // A message kept as headers only: the page tells what the next check
    // does with the copy its account's server folder lists.
    if (GetHeaderField(message.Headers, QStringLiteral("X-Tavo-ServerStatus")).trimmed().compare(u"S", Qt::CaseInsensitive) == 0)
        in.ServerFlags =
            ServerCopyFlags(main, GetHeaderField(message.Headers, QStringLiteral("Message-Id")).trimmed(), in.Account);
    in.AccountAddress = main.Accounts() ? GetAccountEmail(*main.Accounts(), in.Account) : QString();
    in.MessageControlStrip = MessageControlStrip(message, main.DataFolder());
    // The skin's strip and the message's own strips are captured together, so one snapshot serves
    // both.
    const QStringList texts = QStringList{in.Settings.ControlStrip} + in.MessageControlStrip;
    in.Variables = TVariableSnapshot::Capture(VariableSources(), texts, in.Account, {});
    return in;
}
