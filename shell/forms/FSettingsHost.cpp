/*
 * Binds the options dialog to the running controller. Single values are copied into the host when
 * the dialog opens, while the settings, the prompts and the stores are handed over as pointers.
 * Several callbacks hold main by reference, so the host must not outlive it. After a save the
 * Applied callback carries values the other way, from the dialog's context and the settings into
 * the controller.
 */
#include "shell/forms/FSettingsHost.h"

#include "shell/CDialUp.h"
#include "shell/CShellServices.h"
#include "shell/CSoundPlayer.h"
#include "shell/FMain.h"
#include "shell/IPimServices.h"
#include "shell/IUiServices.h"

#include "foundation/CIniFile32.h"
#include "foundation/CPositionSettings.h"
#include "foundation/FListFillers.h"

#include <QDir>
#include <QFontDatabase>

TSettingsHost SettingsHostOf(TFrmMain& main, std::function<void(const TOptionsOutcome&)> applied)
{
    TSettingsHost host;
    host.Settings = &main.Settings;
    TOptionsContext& c = host.Context;
    c.DataFolder = main.DataFolder;
    c.BaseDataFolder = main.BaseDataFolder;
    FillUserNames(c.UserNames, main.UsersFolder);
    if (main.Ras())
        c.DialUpEntries = main.Ras()->GetEntries();
    FillCharsetNames(c.CharsetNames);
    c.FontNames = QFontDatabase::families();
    // The list name must match the one btnOKClick() saves under, or the servers kept there would
    // not come back at the next opening.
    if (main.PositionFile())
        c.SmtpHistory = LoadComboHistory(*main.PositionFile(), QStringLiteral("SMTPServers"));
    c.ShowingBackedUpFolders = main.Settings.SaveState.ShowingBackedUpFolders;
    c.CalendarFileRefreshSeconds = main.CalendarFileRefreshSeconds;
    c.OnlineCalendarRefreshMinutes = main.OnlineCalendarRefreshMinutes;
    host.Prompts = &main.Ui();
    host.Positions = main.PositionFile();
    host.Registration = main.Services().Registration;
    host.Books = main.Services().AddressBooks;
    host.TextLists = main.Services().TextLists;
    host.AddressFolder = main.AddressFolder;
    // The books reload on the one the address window showed, not on DefaultBook.
    host.CurrentBookName = [books = host.Books] { return books ? books->GetCurrentBookName() : QString(); };
    host.FileDialogOpen = &main.FileDialogOpen;
    host.CheckPrivacyPassword = [&main] { return main.CheckPrivacyPassword(); };
    host.HelpOnTopic = [&main](const QString& topic) { main.HelpOnTopic(topic); };
    host.ResetPath = [folder = main.DataFolder] { QDir::setCurrent(folder); };
    host.PlaySound = [temp = main.TempFolder](const QString& file) { SoundPlayer::Play(file, temp); };
    host.Applied = [&main, applied = std::move(applied)](const TOptionsOutcome& outcome, const TOptionsContext& context) {
        // The context holds copies, so edited refresh times have to be written back to the
        // controller.
        main.CalendarFileRefreshSeconds = context.CalendarFileRefreshSeconds;
        main.OnlineCalendarRefreshMinutes = context.OnlineCalendarRefreshMinutes;
        // The folders other than mail and users apply at once.
        const TProgramSettings& p = main.Settings.Program;
        main.AttachFolder = main.Settings.Mail.AttachPath;
        main.AddressFolder = p.AddressPath;
        main.ScriptsFolder = p.ScriptPath;
        main.SignaturesFolder = p.SigPath;
        main.TemplatesFolder = p.TemplatePath;
        // Called last, so that the caller's handler already finds the new times and folders in
        // main.
        if (applied)
            applied(outcome);
    };
    return host;
}
