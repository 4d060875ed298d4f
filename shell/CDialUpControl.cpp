/*
 * Decides from the settings when to dial and hang up, and drives the TmsRas object accordingly.
 * DialUp sets DialledByProgram after a successful Connect, and HangUp acts only while that flag is
 * set. Exceptions from the dial-up object end here: DialUp turns them into false.
 */
#include "shell/CDialUpControl.h"

#include "foundation/IUiPrompts.h"
#include "shell/CDialUp.h"
#include "shell/CSettingsSections.h"

namespace {

constexpr int kStatusGeneral = 0;

} // namespace

bool TDialUpControl::NeedsDial()
{
    if (!Ras || !Settings || !Settings->AutoDial || DialledByProgram || !Ras->IsRasAvailable())
        return false;
    const QString entry = Settings->RAS;
    // No dial when the entry is already connected or is missing from the phone book.
    return !entry.isEmpty() && !Ras->GetConnections().contains(entry) && Ras->GetEntries().contains(entry);
}

bool TDialUpControl::DialUp()
{
    if (!NeedsDial())
        return true;
    // Assigned only on a change, since SetService shows an error while the object counts as
    // connected.
    if (Ras->Service() != Settings->RAS)
        Ras->SetService(Settings->RAS);
    if (Ras->Password != Settings->DialUpPass)
        Ras->Password = Settings->DialUpPass;
    UiPrompts().SetStatusText(kStatusGeneral, QStringLiteral("Dialing service provider..."));
    Dialling = true;
    bool ok = true;
    try {
        Ras->Connect();
        DialledByProgram = true;
        ShowDisconnectItem(true);
    } catch (const std::exception&) {
        DialledByProgram = false;
        ok = false;
    }
    Dialling = false;
    UiPrompts().SetStatusText(kStatusGeneral, QString());
    return ok;
}

bool TDialUpControl::HangUp()
{
    // The menu item goes away even when the checks below leave the line up.
    ShowDisconnectItem(false);
    if (!Ras || !Settings || !Settings->AutoHangup || !Ras->IsRasAvailable() || !Ras->DialledHere() ||
        !DialledByProgram)
        return true;
    UiPrompts().SetStatusText(kStatusGeneral, QStringLiteral("Disconnecting modem..."));
    DialledByProgram = false;
    Dialling = true;
    try {
        Ras->Disconnect();
    } catch (const std::exception&) {
        // A line that will not hang up is no reason to stop the program.
    }
    Dialling = false;
    UiPrompts().SetStatusText(kStatusGeneral, QString());
    return true;
}

// Cancel makes a Connect that is still waiting throw, so the DialUp around it returns false.
void TDialUpControl::DisconnectModem1Click()
{
    Dialling = false;
    DialledByProgram = false;
    ShowDisconnectItem(false);
    if (Ras)
        Ras->Cancel();
}

void TDialUpControl::ShowDisconnectItem(bool visible)
{
    if (OnDisconnectItemVisible)
        OnDisconnectItemVisible(visible);
}
