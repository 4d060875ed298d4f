// TFrmMain: the password prompts. The dialog itself is a request to the UI
// services; typed passwords are cut to the 12 characters the cipher takes.
#include "shell/FMain.h"

#include "shell/IUiServices.h"

#include <QFileInfo>

namespace {

constexpr int kPasswordLength = 12;
const int kModalOK = 1;
const int kModalCancel = 2;

} // namespace

bool TFrmMain::PrivacyBox(QString& text, int* modalResult)
{
    QString typed;
    const bool ok = FUi.AskPassword(QStringLiteral("Password"), QStringLiteral("Enter the password:"), typed);
    // Set on both outcomes, which lets ValidateUser tell a cancel from a wrong password. On a
    // cancel, text keeps the caller's value.
    if (modalResult)
        *modalResult = ok ? kModalOK : kModalCancel;
    if (ok)
        text = typed.left(kPasswordLength);
    return ok;
}

bool TFrmMain::DecryptBox(QString& text, bool confirm)
{
    // The confirming prompt starts empty instead of passing on the earlier password. Comparing the
    // two entries is left to the caller.
    QString typed = confirm ? QString() : text;
    const QString prompt = confirm ? QStringLiteral("Please enter the password again to confirm:")
                                   : QStringLiteral("Enter the encryption password:");
    if (!FUi.AskPassword(QStringLiteral("Password"), prompt, typed))
        return false;
    text = typed.left(kPasswordLength);
    return true;
}

bool TFrmMain::CheckPrivacyPassword(int* modalResult)
{
    QString typed;
    // A cancelled prompt is never matched against the settings, and FProgramPassword changes only
    // after a match.
    if (!PrivacyBox(typed, modalResult) || !Settings.MatchesPrivacyPassword(typed))
        return false;
    FProgramPassword = typed;
    return true;
}

bool TFrmMain::AskForPassword(const QString& expected, const QString& caption)
{
    // The expected password must already be within kPasswordLength, since only the first 12 typed
    // characters are compared: a typed text of 15 matches on its first 12.
    QString typed;
    const QString title = caption.isEmpty() ? QStringLiteral("Password") : caption;
    if (!FUi.AskPassword(title, QStringLiteral("Enter the password:"), typed))
        return false;
    // A password the secret store did not give opens nothing.
    return !expected.isEmpty() && typed.left(kPasswordLength) == expected;
}

// The program password at start: three tries, a cancel ends at once.
bool TFrmMain::ValidateUser()
{
    for (int attempt = 1; attempt <= 3; ++attempt) {
        int result = kModalCancel;
        if (CheckPrivacyPassword(&result)) {
            if (QFileInfo::exists(DataFolder + QStringLiteral("accounts.enc")))
                Step(QStringLiteral("  Validate success"));
            return true;
        }
        // After a wrong password the result is kModalOK, so the loop goes on to the next try.
        if (result == kModalCancel)
            break;
        // The third wrong password shows no message, as there is no further try to invite.
        if (attempt < 3)
            FUi.ShowMessage(FUi.IsCapsLockOn()
                                ? QStringLiteral("Wrong password! Your CAPS LOCK key seems to be ON,\n"
                                                 "which could affect your password. Turn it off and try again.")
                                : QStringLiteral("Wrong password, try again!"),
                            TMessageKind::Error);
    }
    Step(QStringLiteral("  Validate fail"));
    LoadFailed = true;
    // Set before Close() so that the close sequence already sees it. SavePositionFile, for one,
    // then does not create a missing position.ini that has no changes.
    QuitWithoutSaving = true;
    Close();
    return false;
}
