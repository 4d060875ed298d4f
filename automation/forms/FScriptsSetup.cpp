// The scripts window's "&Setup Script" page: the script's settings as a
// form in the viewer, stored when the viewer loses the focus, and its offers
// to run on all mail as filter rules.
#include "automation/CFilterEngine.h"
#include "automation/CtwFilter.h"
#include "automation/forms/FScriptIcons.h"
#include "automation/forms/FScripts.h"
#include "foundation/CCommandLink.h"
#include "foundation/CTranslate.h"
#include "foundation/IUiPrompts.h"
#include "shell/CInternalCommand.h"
#include "shell/forms/FAppViewer.h"

#include <QApplication>
#include <QGroupBox>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Shows a script's settings as an HTML form, stores what the user enters and adds or removes the
// filter rules that run the script. LoadScriptSettings fills Settings, and ShowSettingsPage
// renders them once the tab is in front. Clicks arrive in HTMLHotSpotClick, which stores the form,
// changes a rule or opens a link. The form's fields come back through a callback, so
// SaveScriptSettings works on copies, and FPageSerial tells whether the page they came from is
// still the current one.
const QString kScheme = QStringLiteral("tavocommand:");

// The first form's fields as name/value pairs; unticked boxes and buttons left out.
const QString kFormFields = QStringLiteral(
    "(function(){var f=document.forms[0];if(!f)return null;var r=[];"
    "for(var i=0;i<f.elements.length;++i){var e=f.elements[i];if(!e.name)continue;"
    "if((e.type=='checkbox'||e.type=='radio')&&!e.checked)continue;"
    "if(e.type=='submit'||e.type=='button'||e.type=='reset')continue;r.push([e.name,e.value]);}"
    "return r;})()");

TFormPairs PairsOf(const QVariant& value)
{
    TFormPairs pairs;
    for (const QVariant& pair : value.toList()) {
        const QVariantList parts = pair.toList();
        // An entry that is not exactly a name and a value is dropped. A null result converts to an
        // empty list and so gives no pairs.
        if (parts.size() == 2)
            pairs.append({parts.at(0).toString(), parts.at(1).toString()});
    }
    return pairs;
}

} // namespace

void TFrmScripts::CreateSetupPage()
{
    TabSetup = new QWidget(PC);
    PC->addTab(TabSetup, ScriptIcon(1), SorlaTr("&Setup Script"));
    auto* group = new QGroupBox(SorlaTr(" Script Settings "), TabSetup);
    HTML = new THtmlOverviewViewer(group);
    HTML->OnHotSpotClick = [this](const QString& url) { HTMLHotSpotClick(url); };
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(HTML);
    auto* layout = new QVBoxLayout(TabSetup);
    layout->addWidget(group);
    // Leaving the viewer stores what was typed into it, without a button.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Moving between two fields inside the viewer does not count as leaving. A null new
        // widget, as when the application loses the focus, does.
        if (old && HTML->isAncestorOf(old) && !(now && HTML->isAncestorOf(now)))
            SaveScriptSettings();
    });
}

void TFrmScripts::LoadScriptSettings(const QString& name)
{
    // ScriptCopy must already hold this script's lines when the method is called.
    Settings.Load(name.isEmpty() ? QByteArrayList() : ScriptCopy, name, FHost.ScriptsFolder);
    // A new serial marks field reads still under way as belonging to an earlier page, so their
    // results do not replace the settings just loaded.
    ++FPageSerial;
    // Until the new page is rendered, SaveScriptSettings must not read the old form and store it
    // under the new script.
    SettingsPageLoaded = false;
    if (name.isEmpty()) {
        HTML->Clear();
        return;
    }
    ShowSettingsPage();
}

void TFrmScripts::ShowSettingsPage()
{
    // While another tab is in front nothing is rendered, and after a load SettingsPageLoaded stays
    // false until this is called with the tab showing.
    if (PC->currentWidget() != TabSetup)
        return;
    // Offers count from 1 and the engine's lists from 0, so offer 1 looks in List(0). Without an
    // engine every offer counts as not running.
    const auto running = [this](int offer) {
        return FHost.Engine
               && TFilterEngine::LocateScriptInFilters(CurrentScript, FHost.Engine->Lists.List(offer - 1)) != nullptr;
    };
    HTML->LoadHtml(Settings.Html(running, FHost.ScriptChoices));
    SettingsPageLoaded = true;
}

void TFrmScripts::SaveScriptSettings(const std::function<void()>& done)
{
    // With nothing to store, done is still called, since the caller's next step waits in it.
    if (!SettingsPageLoaded || Settings.ScriptSettings.isEmpty()) {
        if (done)
            done();
        return;
    }
    // The fields come back later: they go to the script whose page this is,
    // whatever is shown by then.
    HTML->RunAppScript(kFormFields, [this, page = Settings, script = CurrentScript, serial = FPageSerial,
                                     done](const QVariant& value) mutable {
        // The page script returns null when there is no form; nothing is stored then, but done
        // still runs.
        if (!value.isNull()) {
            QString error;
            // page is the callback's own copy of the settings, so storing works even if Settings
            // has since been loaded for another script.
            if (!page.Submit(PairsOf(value), script, FHost.ScriptsFolder, &error))
                UiPrompts().ShowMessage(SorlaTr("The settings could not be saved: %1").arg(error),
                                        TMessageKind::Error);
            // If the read began at serial 7 and another script has raised it to 8, the fields are
            // still submitted for the old script, but Settings is left alone.
            if (serial == FPageSerial)
                Settings.ScriptSettings = page.ScriptSettings;
        }
        if (done)
            done();
    });
}

void TFrmScripts::HTMLFormSubmit(const QString& action, const TFormPairs& fields)
{
    // The scheme is optional: "tavocommand:Suggest1" and "Suggest1" both give "Suggest1".
    const QString name = action.startsWith(kScheme, Qt::CaseInsensitive) ? action.mid(kScheme.size()) : action;
    if (name.compare(QLatin1String("scriptsettings"), Qt::CaseInsensitive) == 0) {
        QString error;
        if (!Settings.Submit(fields, CurrentScript, FHost.ScriptsFolder, &error))
            UiPrompts().ShowMessage(SorlaTr("The settings could not be saved: %1").arg(error), TMessageKind::Error);
        return;
    }
    int offer = 0;
    bool remove = false;
    // The two helpers below use the engine without checking it, so this test has to come first.
    if (!ParseSuggestAction(name, &offer, &remove) || CurrentScript.isEmpty() || !FHost.Engine)
        return;
    if (remove)
        RemoveSuggestedFilter(offer);
    else
        AddSuggestedFilter(offer);
    // Rendering again looks the rules up afresh, so the offer just changed appears in its new
    // state.
    ShowSettingsPage();
}

void TFrmScripts::AddSuggestedFilter(int offer)
{
    auto rule = std::make_unique<TtwFilter>();
    rule->ActionKinds[0] = faScriptOnly;
    // The script's name is the action's argument; CurrentScript is also what the lookup in
    // ShowSettingsPage searches for.
    rule->ActionArguments[0] = CurrentScript;
    FHost.Engine->AddFilter(std::move(rule), &FHost.Engine->Lists.List(offer - 1));
}

void TFrmScripts::RemoveSuggestedFilter(int offer)
{
    // This has to be a reference: RemoveFilter gets the list's address, and a copy would leave the
    // engine's own list unchanged.
    TFilterRuleList& list = FHost.Engine->Lists.List(offer - 1);
    FHost.Engine->RemoveFilter(TFilterEngine::LocateScriptInFilters(CurrentScript, list), &list);
}

void TFrmScripts::HTMLHotSpotClick(const QString& url)
{
    QString text;
    // A link that does not parse under this scheme is ignored.
    if (!ParseCommandLink(url, kScheme, &text))
        return;
    // A form of the page arrives as its action; its fields are read from the page.
    const QString action = text.section(u'?', 0, 0);
    int offer = 0;
    bool remove = false;
    if (action.compare(QLatin1String("scriptsettings"), Qt::CaseInsensitive) == 0) {
        SaveScriptSettings();
        return;
    }
    if (ParseSuggestAction(action, &offer, &remove)) {
        // Settings typed but not yet stored go first: the page is built again.
        SaveScriptSettings([this, action] { HTMLFormSubmit(action, {}); });
        return;
    }
    if (text.startsWith(QLatin1String("file/open"), Qt::CaseInsensitive)) {
        // "file/open" has nine characters, so "file/open/my%20notes.txt" leaves "/my notes.txt"
        // after decoding, and dropping the slash gives "my notes.txt".
        QString file = QUrl::fromPercentEncoding(text.mid(9).toUtf8());
        if (file.startsWith(u'/'))
            file.remove(0, 1);
        // A bare name is taken from the mail folder. No separator is inserted, so MailFolder has
        // to end in one.
        if (!file.contains(u'/'))
            file.prepend(FHost.MailFolder);
        ExecuteInternalCommand(QStringLiteral("file/open/") + file);
        return;
    }
    // Other commands are passed on as the whole link, scheme included, and not as the parsed text.
    HandleInternalLink(url);
}
