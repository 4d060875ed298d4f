/*
 * Works out how many messages the list shows and hides, and puts that into words and header
 * colours. UpdateStatusBar gathers the counts, passes them to HeaderColours and CountText, and
 * sends the results to the mail windows and the status bar.
 */
#include "mail/ui/CMailController.h"

#include "mail/model/CMailbox.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMailWindows.h"
#include "shell/CMainSettings.h"
#include "shell/CSkin.h"
#include "shell/IUiServices.h"

namespace {

const int kCountsKind = 5;
const TColor kAqua = 0xFFFF00;
const TColor kBrighter = 0x404040;

} // namespace

// One visible, three hidden and two threads give "1 message (3 hidden), 2 threads". Hidden
// messages are named only while the list is filtering, and a thread count of 0 is left out.
QString TMailController::CountText(int visible, int hidden, bool hiding, int threads)
{
    QString text = visible == 0   ? QStringLiteral("No messages")
                   : visible == 1 ? QStringLiteral("1 message")
                                  : QString::number(visible) + QStringLiteral(" messages");
    if (hidden > 0 && hiding)
        text += QStringLiteral(" (") + QString::number(hidden) + QStringLiteral(" hidden)");
    if (threads > 0)
        text += QStringLiteral(", ") + QString::number(threads)
                + (threads == 1 ? QStringLiteral(" thread") : QStringLiteral(" threads"));
    return text;
}

// The skin's slots of the list header: the filter colours while rows are
// hidden, the plain list colours otherwise.
TListHeaderColours TMailController::HeaderColours(const TSkin& skin, int hidden, bool hiding)
{
    if (hidden > 0 && hiding)
        return {true, skin.HiddenSelBack, skin.HiddenSelText, AddColors(skin.TagBack, kBrighter), skin.TagBack};
    // The count goes below zero when the list shows more rows than the total, and this case has
    // its own colours whether or not the list is filtering.
    if (hidden < 0)
        return {true, skin.HiddenSelBack, skin.HiddenSelText, AddColors(kAqua, kBrighter), kAqua};
    return {false, skin.IndexBack, skin.IndexText, skin.IndexShade, skin.WndBack};
}

void TMailController::UpdateStatusBar()
{
    if (!FList || !FList->ControlEnabled)
        return;
    TFrmIndex& list = *FList;
    int visible = 0;
    int total = 0;
    if (const TtwMailbox* mailbox = list.CurrentMailbox) {
        visible = list.VisibleCount();
        // With sub-folders included the mailbox's own count would be too small, so the list's
        // total is used. A total of 10 with 7 visible leaves 3 hidden.
        total = list.View.InsideSubFolders ? list.TotalCount() : mailbox->CountTotal();
    }
    const int hidden = total - visible;
    const bool hiding = !list.ShowingAllItems();
    // Each child of the root row starts a thread, so their number is the thread count; it is
    // refreshed only in threaded view.
    if (list.Threaded)
        list.ThreadCount = int(list.Rows().Root().Children.size());
    const int threads = list.Threaded ? list.ThreadCount : 0;
    if (FWindows)
        FWindows->SetHeaderColours(HeaderColours(FSettings.Skin, hidden, hiding));
    UpdateStatusMessage(kCountsKind, CountText(visible, hidden, hiding, threads));
}

void TMailController::UpdateStatusMessage(int kind, const QString& text)
{
    FUi.SetStatusText(kind, text);
}

QString TMailController::GetStatusMessage(int kind) const
{
    return FWindows ? FWindows->StatusText(kind) : QString();
}
