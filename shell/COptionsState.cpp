/*
 * Keeps the dialog's values by key beside a copy of what was loaded, and the difference between
 * the two decides most of what is written back. Load has to run first, since it fills both tables
 * and the flags Enabled reads. SetValue records user edits, while TakeLoaded moves both tables
 * together. Save checks the times of day before it writes, then runs the controls' own writers,
 * then handles settings that need several keys, special checks or folders on disk.
 */
#include "shell/COptionsState.h"

#include "shell/CMainSettings.h"
#include "shell/COptionsRules.h"

#include "foundation/CDataPaths.h"
#include "foundation/CTranslate.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>

namespace {

// A control enabled only while another one holds a value.
struct TEnableRule {
    // Key is disabled unless the value of By, read as a boolean, equals WhenChecked.
    // DelAttachAlways is the one row that needs its other box clear.
    const char* Key;
    const char* By;
    bool WhenChecked;
};

const TEnableRule kEnableRules[] = {
    {"AutoHangup", "AutoDial", true},         {"SMTPTLS", "SMTPSSL", true},
    {"QuoteChar", "UseQuoteChar", true},      {"QuoteForwards", "UseQuoteChar", true},
    {"ReplyHeader", "UseReplyHeader", true},  {"ForwardHeader", "UseForwardHeader", true},
    {"BounceHeader", "UseBounceHeader", true}, {"WrapAllAt", "WrapAll", true},
    {"OverwriteExt", "OverwriteAttach", true}, {"MarkReadTime", "MarkReadAuto", true},
    {"DelAttachAlways", "QueryDelAttach", false},
};

// Why a folder could not be made: what stands in its way.
QString FolderFailure(const QString& path)
{
    // Climbs to the nearest path that exists. For /a/b/c with /a/b a file, the walk stops there
    // and the first message names it; if only the folder /a exists, the second message names /a.
    // The root is its own parent, and the second loop condition stops there.
    QFileInfo info(path);
    while (!info.exists() && info.absoluteFilePath() != info.absolutePath())
        info = QFileInfo(info.absolutePath());
    if (info.exists() && !info.isDir())
        return SorlaTr("Cannot create the folder \"%1\": \"%2\" is a file.").arg(path, info.absoluteFilePath());
    return SorlaTr("Cannot create the folder \"%1\": no permission to write in \"%2\".").arg(path, info.absoluteFilePath());
}

} // namespace

void TOptionsState::Load(const TMainSettings& settings, const TOptionsContext& context)
{
    FValues.clear();
    FItems.clear();
    FTouched.clear();
    // The default user is the one whose data folder is the base folder itself, compared without
    // regard to case. Enabled and Save both depend on this flag.
    FDefaultUser = context.DataFolder.toLower() == context.BaseDataFolder.toLower();
    FShowingBackedUpFolders = context.ShowingBackedUpFolders;
    for (const TOptionControl& control : OptionControls()) {
        FItems.insert(control.Key, control.ItemsOf ? control.ItemsOf(context) : control.Items);
        // A control without a Load function gets no entry here, so Value returns an invalid
        // QVariant for it until something else inserts one.
        if (control.Load)
            FValues.insert(control.Key, control.Load(settings, context));
    }
    // These four live in the context, not in the settings, and Save writes them back there.
    FValues.insert(QStringLiteral("CalendarFileRefresh"), context.CalendarFileRefreshSeconds);
    FValues.insert(QStringLiteral("OnlineCalendarRefresh"), context.OnlineCalendarRefreshMinutes);
    FValues.insert(QStringLiteral("PublishPast"), context.PublishPastDays);
    FValues.insert(QStringLiteral("PublishFuture"), context.PublishFutureDays);
    // A name the list does not hold (a font not installed here) is shown and
    // kept as it is.
    for (const TOptionControl& control : OptionControls()) {
        const QString key = QLatin1String(control.Key);
        const QString name = FValues.value(key).toString();
        if (control.Kind == TOptionKind::NameList && !name.isEmpty() &&
            !FItems.value(key).contains(name, Qt::CaseInsensitive))
            FItems[key].prepend(name);
    }
    // The snapshot has to follow the last insert, or a value added after it would count as changed
    // by the user.
    FLoaded = FValues;
}

bool TOptionsState::Changed(const QString& key) const
{
    // Compares values, not clicks: a box ticked and then cleared again counts as unchanged, though
    // FTouched still remembers it.
    return FValues.value(key) != FLoaded.value(key);
}

bool TOptionsState::ControlChanged(const TOptionControl& control) const
{
    // Group is dereferenced, so it must point to a string, an empty one meaning no group. A
    // changed group box causes its members to be written as well.
    return Changed(QLatin1String(control.Key)) || (*control.Group && Changed(QLatin1String(control.Group)));
}

bool TOptionsState::TakeLoaded(const QString& key, const QVariant& value)
{
    // Both tests are needed: a user may have typed the very value that was loaded, which only
    // FTouched shows, and SetValue can change SMTP without marking it as touched.
    if (FTouched.contains(key) || Changed(key))
        return false;
    FValues.insert(key, value);
    // Updating the loaded copy too keeps the late value from looking like a user's change in Save.
    FLoaded.insert(key, value);
    return true;
}

void TOptionsState::SetValue(const QString& key, const QVariant& value)
{
    FValues.insert(key, value);
    FTouched.insert(key);
    // The port follows either box. With a server on port 465, ticking SMTPTLS while SMTPSSL is on
    // changes it to 587. SMTP is inserted directly, so it is not marked as touched.
    if (key == QLatin1String("SMTPSSL") || key == QLatin1String("SMTPTLS")) {
        const bool ssl = FValues.value(QStringLiteral("SMTPSSL")).toBool();
        const bool tls = ssl && FValues.value(QStringLiteral("SMTPTLS")).toBool();
        FValues.insert(QStringLiteral("SMTP"), SetOutgoingPort(FValues.value(QStringLiteral("SMTP")).toString(), ssl, tls));
    }
}

bool TOptionsState::Enabled(const QString& key) const
{
    // An unknown key counts as disabled. Otherwise the control must pass each test below in turn:
    // the user, the backed-up view, its group box and the rule table. The rules look at the value
    // of the other control, not at whether that one is enabled.
    const TOptionControl* control = FindOptionControl(key);
    if (!control)
        return false;
    const QLatin1String group(control->Group);
    if (group == QLatin1String("MultiUser") || key == QLatin1String("MultiUser") || key == QLatin1String("UsersPath"))
        if (!FDefaultUser)
            return false;
    if (key == QLatin1String("MailPath") && FShowingBackedUpFolders)
        return false;
    if (!group.isEmpty()) {
        const TOptionControl* owner = FindOptionControl(group);
        // Only an owner of kind Group can disable its members; a group name that belongs to no
        // such control has no effect here.
        if (owner && owner->Kind == TOptionKind::Group && !FValues.value(group).toBool())
            return false;
    }
    for (const TEnableRule& rule : kEnableRules)
        if (key == QLatin1String(rule.Key) && FValues.value(QLatin1String(rule.By)).toBool() != rule.WhenChecked)
            return false;
    return true;
}

TOptionsOutcome TOptionsState::Save(TMainSettings& settings, TOptionsContext& context) const
{
    TOptionsOutcome outcome;
    // Both times are read before the first write, so a bad one returns with settings and context
    // untouched. If both are bad, only DayBegins is reported.
    const auto dayBegins = ReadTimeOfDay(Value(QStringLiteral("DayBegins")).toString(), context.Locale);
    const auto dayEnds = ReadTimeOfDay(Value(QStringLiteral("DayEnds")).toString(), context.Locale);
    if (!dayBegins || !dayEnds) {
        outcome.Error = InvalidTimeText(Value(QLatin1String(!dayBegins ? "DayBegins" : "DayEnds")).toString());
        return outcome;
    }
    // Remembered before the loop, because a control's Save function may overwrite it.
    const bool addToTop = settings.Program.AddToTop;
    for (const TOptionControl& control : OptionControls())
        if (control.Save && FValues.contains(control.Key) && ControlChanged(control))
            control.Save(FValues.value(control.Key), settings);
    outcome.AddToTopChanged = addToTop != settings.Program.AddToTop;
    // Follows the loop so that this result wins over what the loop stored: with AutoDial off,
    // AutoHangup is saved as false even if its box is still ticked.
    if (Changed(QStringLiteral("AutoHangup")) || Changed(QStringLiteral("AutoDial")))
        settings.Mail.AutoHangup = Enabled(QStringLiteral("AutoHangup")) && Value(QStringLiteral("AutoHangup")).toBool();
    // The two belong together, so a change to either writes both, and only for the default user.
    if (FDefaultUser && (Changed(QStringLiteral("AutoLogin")) || Changed(QStringLiteral("LoginAs")))) {
        settings.Program.AutoLogin = Value(QStringLiteral("AutoLogin")).toInt() == 1;
        settings.Program.LoginAs = Value(QStringLiteral("LoginAs")).toString().trimmed();
    }
    settings.SetupCharSet();
    // Stored only if the text changed, since parsing unchanged text could yield a slightly
    // different fraction from the one in the settings.
    if (Changed(QStringLiteral("DayBegins")))
        settings.Calendar.DayBegins = *dayBegins;
    if (Changed(QStringLiteral("DayEnds")))
        settings.Calendar.DayEnds = *dayEnds;
    context.CalendarFileRefreshSeconds = Value(QStringLiteral("CalendarFileRefresh")).toInt();
    context.OnlineCalendarRefreshMinutes = Value(QStringLiteral("OnlineCalendarRefresh")).toInt();
    context.PublishPastDays = Value(QStringLiteral("PublishPast")).toInt();
    context.PublishFutureDays = Value(QStringLiteral("PublishFuture")).toInt();
    SaveColumns(settings, context);
    SaveFolders(settings, context, outcome);
    SavePrivacy(settings, outcome);
    return outcome;
}

void TOptionsState::SavePrivacy(TMainSettings& settings, TOptionsOutcome& outcome) const
{
    // Untouched boxes keep the password: only its hash is known here.
    if (!FTouched.contains(QStringLiteral("PrivacyPass")) && !FTouched.contains(QStringLiteral("PrivacyPass2")))
        return;
    const QString first = Value(QStringLiteral("PrivacyPass")).toString();
    // A mismatch is a warning and not an error, because the other settings have already been
    // written at this point.
    if (first != Value(QStringLiteral("PrivacyPass2")).toString()) {
        outcome.Warnings << SorlaTr("Privacy passwords do not match.\r\nOld password retained.");
        return;
    }
    // The cut to 12 characters comes after the comparison, so entries that differ only from the
    // 13th character on still count as a mismatch.
    settings.SetPrivacyPassword(first.left(12));
}

void TOptionsState::SaveColumns(TMainSettings& settings, const TOptionsContext& context) const
{
    const auto& boxes = ColumnBoxes();
    // The boxes are keyed by their captions. If none changed, the stored order is left exactly as
    // it is.
    if (std::none_of(boxes.begin(), boxes.end(), [this](const TColumnBox& box) { return Changed(QLatin1String(box.Caption)); }))
        return;
    // The context's order is the base when it has one, so the columns that stay keep their places
    // from there. With "da12", clearing From and ticking Sent gives "da13".
    QString code = context.ListColumnOrder.isEmpty() ? settings.Program.ColOrder_v3 : context.ListColumnOrder;
    for (const TColumnBox& box : ColumnBoxes())
        code = ApplyColumnBox(code, box.Code, Value(QLatin1String(box.Caption)).toBool());
    settings.Program.ColOrder_v3 = code;
}

void TOptionsState::SaveFolders(TMainSettings& settings, const TOptionsContext& context, TOptionsOutcome& outcome) const
{
    TProgramSettings& p = settings.Program;
    // Enabled is asked first, so a disabled control neither changes the setting nor creates a
    // folder.
    if (Enabled(QStringLiteral("MailPath")) && SaveFolder(QStringLiteral("MailPath"), p.MailPath, QStringLiteral("Mail"), context, outcome)) {
        outcome.MailFolderChanged = true;
        outcome.RestartNeeded = true;
    }
    SaveFolder(QStringLiteral("AttachPath"), settings.Mail.AttachPath, QStringLiteral("Attach"), context, outcome);
    // SaveFolder overwrites p.AddressPath through its reference, so the old path has to be copied
    // beforehand.
    const QString oldAddress = p.AddressPath;
    if (SaveFolder(QStringLiteral("AddressPath"), p.AddressPath, QStringLiteral("Address"), context, outcome))
        outcome.OldAddressFolder = oldAddress;
    outcome.ScriptFolderChanged =
        SaveFolder(QStringLiteral("ScriptPath"), p.ScriptPath, QStringLiteral("Scripts"), context, outcome);
    SaveFolder(QStringLiteral("SigPath"), p.SigPath, QStringLiteral("Signatures"), context, outcome);
    SaveFolder(QStringLiteral("TemplatePath"), p.TemplatePath, QStringLiteral("Templates"), context, outcome);
    if (Enabled(QStringLiteral("UsersPath")) &&
        SaveFolder(QStringLiteral("UsersPath"), p.UsersPath, QStringLiteral("Users"), context, outcome))
        outcome.RestartNeeded = true;
}

bool TOptionsState::SaveFolder(const QString& key, QString& setting, const QString& defaultName,
                               const TOptionsContext& context, TOptionsOutcome& outcome) const
{
    QString text = Value(key).toString().trimmed();
    // An empty box means the default name inside the data folder. Both sides are normalised the
    // same way and compared without case, so another spelling of the same folder is no change.
    text = FolderOfSetting(text.isEmpty() ? defaultName : text, context.DataFolder);
    if (text.toLower() == FolderOfSetting(setting, context.DataFolder).toLower())
        return false;
    // The folder must exist before the setting points to it. On failure the old path stays, a
    // warning is added, and false keeps the caller from reporting a change.
    if (!DataPaths::ForceDataDirectories(text)) {
        outcome.Warnings << FolderFailure(text);
        return false;
    }
    setting = text;
    return true;
}
