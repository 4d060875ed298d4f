/*
 * Ties the filter engine to the main window and acts as the host the engine calls back. Bind drops
 * the previous engine and builds one for the new window. Runs, loads and saves go through Current,
 * which first copies the window's folders, accounts, marks and junk list files into the engine, so
 * that they work with present settings. Busy checks and waits reach the engine without that
 * copying. With no window bound there is no engine: loads and saves report success and a filtered
 * message is kept.
 */
#include "automation/CFilterBinding.h"

#include "shell/IPrintTargets.h"

#include "automation/CFilterEngine.h"
#include "automation/CJunkMailService.h"
#include "foundation/CMessageVariables.h"
#include "foundation/CVariableSources.h"
#include "mail/model/CMessageFields.h"
#include "shell/CMainSettings.h"
#include "shell/CShellServices.h"
#include "shell/CSoundPlayer.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"
#include "shell/IPrintTargets.h"
#include "shell/IProgressTasks.h"
#include "shell/IUiServices.h"

#include <QCoreApplication>
#include <QFileInfo>

TFilterBinding::TFilterBinding(IScripts& scripts, std::function<bool()> scriptsBusy, TJunkMailService& junk)
    : FScripts(scripts), FScriptsBusy(std::move(scriptsBusy)), FJunk(junk)
{
}

TFilterBinding::~TFilterBinding() { Bind(nullptr); }

// The old window's hook is cleared while FMain still points at it, so that window must still exist
// when Bind is called, also from the destructor. The engine goes next, because it was built on
// that window's Settings.Program.
void TFilterBinding::Bind(TFrmMain* main)
{
    if (FMain)
        FMain->Settings.OnJunkFilterEnabled = nullptr;
    FEngine.reset();
    FMain = main;
    if (!main)
        return;
    FEngine = std::make_unique<TFilterEngine>(main->Settings.Program, *this);
    FEngine->Context.JunkMail = &FJunk;
    // Asked at each use, so a default account changed later is picked up without a new Bind.
    FEngine->Context.DefaultAccount = [main] { return main->DefaultAccount; };
    FEngine->Lists.MailerText = XMailerText();
    main->Settings.OnJunkFilterEnabled = [this](bool enabled) {
        if (FEngine && FEngine->Lists.JunkRule())
            FEngine->Lists.JunkRule()->Enabled = enabled;
    };
}

TFilterEngine* TFilterBinding::Current() const
{
    if (!FEngine)
        return nullptr;
    // The file name is appended as it stands, so DataFolder has to end with its separator.
    FEngine->Lists.FiltersFile = FMain->DataFolder + QStringLiteral("filters.ini");
    FEngine->Lists.JunkMailFile = FMain->DataFolder + QStringLiteral("junkmail.ini");
    FEngine->Lists.Accounts = FMain->Accounts();
    // Emptied first, since the same engine is refilled on each call and the names would otherwise
    // pile up.
    FEngine->Lists.MarkNames.clear();
    for (const QString& mark : FMain->Settings.Marks.Desc)
        FEngine->Lists.MarkNames << mark;
    FEngine->Context.Accounts = FMain->Accounts();
    FEngine->Context.ListFiles = FJunk.ListFiles();
    return FEngine.get();
}

void TFilterBinding::RunFiltersOnSelection(int kind, IFilterSelection& selection) const
{
    if (TFilterEngine* engine = Current())
        engine->RunFiltersOnSelection(kind, selection);
}

void TFilterBinding::RunFiltersFromMenu(const QString& itemName, IFilterSelection& selection) const
{
    if (TFilterEngine* engine = Current())
        engine->RunFilters(itemName, selection);
}

bool TFilterBinding::LoadFilters(QString* error)
{
    TFilterEngine* engine = Current();
    return !engine || engine->LoadFilters(error);
}

void TFilterBinding::AddScriptFilter(TScriptFilterList list, const QString& scriptName)
{
    if (TFilterEngine* engine = Current())
        engine->AddScriptFilter(list, scriptName);
}

bool TFilterBinding::SaveFilters(QString* error)
{
    TFilterEngine* engine = Current();
    return !engine || engine->SaveFilters(error);
}

void TFilterBinding::FilterMessage(TmsMessage& message, TIndexItem* item, int list, TtwAccount* account,
                                   TtwMailbox* mailbox)
{
    // This interface passes the account before the mailbox and the engine takes them the other way
    // round. The engine's keep-or-go answer is dropped here.
    if (TFilterEngine* engine = Current())
        engine->RunFilterList(message, item, list, mailbox, account, -1);
}

void TFilterBinding::RunFilterRule(const QString& line, TmsMessage& message, TIndexItem* item, TtwMailbox* mailbox,
                                   TtwAccount* account, int runMode)
{
    if (TFilterEngine* engine = Current())
        engine->RunFilterRule(line, message, item, mailbox, account, runMode);
}

bool TFilterBinding::FilterMessage(TmsMessage& message, TIndexItem* item, TtwMailbox* mailbox, TtwAccount* account,
                                   TFilterList list)
{
    TFilterEngine* engine = Current();
    // True means the message stays, so without an engine no message is held back.
    return !engine || engine->FilterMessage(message, item, mailbox, account, list);
}

bool TFilterBinding::HasFilters(TFilterList list) const { return FEngine && FEngine->HasFilters(list); }

bool TFilterBinding::FiltersBusy() const { return FEngine && FEngine->FiltersBusy(); }

void TFilterBinding::WaitForFiltersIdle(const std::function<bool()>& stopped)
{
    if (FEngine)
        FEngine->WaitForFiltersIdle(stopped);
}

void TFilterBinding::EnsureFiltersIdle()
{
    if (FEngine)
        FEngine->EnsureFiltersIdle();
}

IMailStore* TFilterBinding::MailStore() { return FMain ? FMain->MailStore() : nullptr; }

QString TFilterBinding::MailFolder() const { return FMain ? FMain->MailFolder : QString(); }

QString TFilterBinding::TempFolder() const { return FMain ? FMain->TempFolder : QString(); }

// Handles waiting events in the middle of a run, so event handlers can call back into this class
// before the run has ended.
void TFilterBinding::KeepAlive() { QCoreApplication::processEvents(); }

void TFilterBinding::ShowDialogText(const QString& text, TmsMessage& message)
{
    QStringList lines;
    ExpandVariables(VariableMessageOf(message), VariableSources(), lines, {text}, false);
    FMain->Ui().ShowTextMessage(lines.join(QLatin1Char('\n')));
}

void TFilterBinding::PlaySound(const QString& file)
{
    // An empty name, a folder or a missing file falls back to the built-in sound.
    SoundPlayer::Play(QFileInfo(file).isFile() ? file : QStringLiteral(":/artwork/SOUND1"), TempFolder());
}

void TFilterBinding::PrintMessage(TmsMessage& message)
{
    if (FPrint)
        FPrint->PrintMessage(message);
}

void TFilterBinding::Launch(const QString& target) { FMain->LaunchEventTarget(target); }

void TFilterBinding::Log(const QString& line)
{
    // The log takes HTML, so angle brackets and ampersands in a line are escaped to show as typed.
    if (IProgressTasks* tasks = ProgressTasks())
        tasks->AppendLog({line.toHtmlEscaped()});
}
