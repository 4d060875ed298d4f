/*
 * Builds the table behind the program options: one row per control, giving its page, kind,
 * caption, limits and the functions that move its value between the settings and a QVariant. The
 * Add functions append the rows subject by subject, MakeControls runs them in turn, and
 * OptionControls keeps the finished list for the whole run. Load reads settings and context and
 * changes neither. Rows without Save are either mere frames or are written by separate rules. A
 * few Save functions read a setting that an earlier row writes, so the rows have to be saved in
 * list order.
 */
#include "shell/COptionsControls.h"

#include "shell/CMainSettings.h"
#include "shell/COptionsRules.h"

#include "foundation/CTranslate.h"

// Each row names only the fields it needs; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using K = TOptionKind;

// A control that shows one field of the settings as it is.
#define SORLA_FIELD(expr, conv)                                                                  \
    .Load = [](const TMainSettings& s, const TOptionsContext&) { return QVariant(s.expr); },     \
    .Save = [](const QVariant& v, TMainSettings& s) { s.expr = v.conv(); }
// A check box showing the opposite of its setting.
#define SORLA_INVERTED(expr)                                                                     \
    .Load = [](const TMainSettings& s, const TOptionsContext&) { return QVariant(!s.expr); },    \
    .Save = [](const QVariant& v, TMainSettings& s) { s.expr = !v.toBool(); }
// Two radio buttons standing for one Boolean; first: the first button means true.
#define SORLA_CHOICE(expr, first)                                                                           \
    .Load = [](const TMainSettings& s, const TOptionsContext&) { return QVariant(s.expr == (first) ? 0 : 1); }, \
    .Save = [](const QVariant& v, TMainSettings& s) { s.expr = (v.toInt() == 0) == (first); }
// One bit of a bit set.
#define SORLA_BIT(expr, bit)                                                                      \
    .Load = [](const TMainSettings& s, const TOptionsContext&) { return QVariant(bool(s.expr & (bit))); }, \
    .Save = [](const QVariant& v, TMainSettings& s) { s.expr = v.toBool() ? s.expr | (bit) : s.expr & ~(bit); }
// A size text; 10 when it is no number.
#define SORLA_SIZE(expr)                                                                                   \
    .Load = [](const TMainSettings& s, const TOptionsContext&) { return QVariant(QString::number(s.expr)); }, \
    .Save = [](const QVariant& v, TMainSettings& s) { s.expr = NumberOr(v.toString(), 10); }
// A name out of a list from the context; a name not in it (a font not
// installed here) is shown as it is, and no name shows the first entry.
#define SORLA_NAMED(expr, list)                                                                 \
    .ItemsOf = [](const TOptionsContext& c) { return c.list; },                                 \
    .Load = [](const TMainSettings& s, const TOptionsContext& c) { return QVariant(NameIn(c.list, s.expr)); }, \
    .Save = [](const QVariant& v, TMainSettings& s) { s.expr = v.toString().trimmed(); }

// Reads a whole number from typed text, ignoring blanks around it. Text that is empty, has other
// characters in it or exceeds the range of int gives the fallback: with 10 as fallback, " 12 "
// gives 12 and "12pt" gives 10. A valid number is returned as it is, so "-5" stays -5.
int NumberOr(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Finds the text to show for a stored name. A match regardless of case returns the list's own
// spelling, so a stored "arial" gives "Arial" if that is the entry. A name of blanks only takes
// the first entry, or an empty text when the list is empty, since value(0) does not fail on an
// empty list.
QString NameIn(const QStringList& list, const QString& name)
{
    for (const QString& entry : list)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name.trimmed().isEmpty() ? list.value(0) : name;
}

// Both ends are included: 6 to 72 gives 67 entries. A start above the end gives an empty list.
QStringList Numbers(int from, int to)
{
    QStringList items;
    for (int n = from; n <= to; ++n)
        items << QString::number(n);
    return items;
}

// Translates list entries in the order given. That order carries meaning: rows that store a list
// index or the number of a radio button rely on it, so inserting or moving a text changes what
// stored settings stand for. The translation happens while the table is built, hence the language
// has to be set before the first call of OptionControls.
QStringList Translated(std::initializer_list<const char*> texts)
{
    QStringList items;
    for (const char* text : texts)
        items << SorlaTr(text);
    return items;
}

// The index is what StartOfWeek stores, 0 for Monday to 6 for Sunday, so the order must stay,
// whatever day the locale begins its week with.
QStringList WeekDays()
{
    return Translated({"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"});
}

QString JoinLines(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }
// Undoes JoinLines except for empty lines at the end, which are dropped; empty lines between
// others stay. A text of "a", an empty line, "b" and two more empty lines gives three entries. An
// empty text splits into one empty line, which the loop removes, so clearing the box stores an
// empty list and not a single blank line.
QStringList SplitLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Rows of page 0. A Group row carries a Boolean setting of its own, and other rows name its Key in
// Group to belong to it. The link is plain text, so the compiler does not notice a misspelt key.
// BackupEvery stores the list index, 0 for sessions and 1 for days, and so gives BackupFreq its
// unit.
void AddGeneral(QList<TOptionControl>& t)
{
    t << TOptionControl{.Key = "AutoBackup", .Page = 0, .Kind = K::Group, .Caption = " Automatic backup ",
                        SORLA_FIELD(Program.AutoBackup, toBool)}
      << TOptionControl{.Key = "BackupFreq", .Page = 0, .Kind = K::Number, .Caption = "Backup folders every:",
                        .Group = "AutoBackup", .Min = 1, .Max = 999, SORLA_FIELD(Program.BackupFreq, toInt)}
      << TOptionControl{.Key = "BackupEvery", .Page = 0, .Kind = K::List, .Caption = "", .Group = "AutoBackup",
                        .Items = Translated({"session(s)", "day(s)"}), SORLA_FIELD(Program.BackupEvery, toInt)}
      << TOptionControl{.Key = "BackupDir", .Page = 0, .Kind = K::Folder, .Caption = "Backup to:",
                        .Group = "AutoBackup", SORLA_FIELD(Program.BackupDir, toString)}
      << TOptionControl{.Key = "UserSound", .Page = 0, .Kind = K::Group,
                        .Caption = " &Use custom sound alert on new mail ", SORLA_FIELD(Program.UserSound, toBool)}
      << TOptionControl{.Key = "SoundFile", .Page = 0, .Kind = K::File, .Caption = "", .Group = "UserSound",
                        .Items = {SorlaTr("Sound files (*.wav)|*.wav")}, SORLA_FIELD(Program.SoundFile, toString)};
}

// Rows of page 19. UseTavoConsole is shown inverted: its caption speaks of disabling, so a checked
// box stores false. The ProgressWindow row is a Box, which unlike a Group has no setting and
// therefore neither Load nor Save; it gives the two check boxes after it a key to belong to.
void AddInterface(QList<TOptionControl>& t)
{
    t << TOptionControl{.Key = "UseTavoConsole", .Page = 19, .Kind = K::Check, .Caption = "Disable Email Console",
                        SORLA_INVERTED(Program.UseTavoConsole)}
      << TOptionControl{.Key = "AddToTop", .Page = 19, .Kind = K::Check, .Caption = "New messages to &top of index",
                        SORLA_FIELD(Program.AddToTop, toBool)}
      << TOptionControl{.Key = "DisplayLocalTime", .Page = 19, .Kind = K::Check,
                        .Caption = "Display Sent time in local timezone", SORLA_FIELD(Program.DisplayLocalTime, toBool)}
      << TOptionControl{.Key = "DisplayShortTime", .Page = 19, .Kind = K::Check,
                        .Caption = "Display date and time in short format", SORLA_FIELD(Program.DisplayShortTime, toBool)}
      << TOptionControl{.Key = "DisplayShadeTime", .Page = 19, .Kind = K::Check,
                        .Caption = "Shade Sent column by message age", SORLA_FIELD(Program.DisplayShadeTime, toBool)}
      << TOptionControl{.Key = "UnderlineSenders", .Page = 19, .Kind = K::Check, .Caption = "Underline known senders",
                        SORLA_FIELD(Program.UnderlineSenders, toBool)}
      << TOptionControl{.Key = "IndexOnlyNames", .Page = 19, .Kind = K::Check,
                        .Caption = "Show only &names in the From and To columns",
                        SORLA_FIELD(Program.IndexOnlyNames, toBool)}
      << TOptionControl{.Key = "ProgressWindow", .Page = 19, .Kind = K::Box, .Caption = "Show Progress Window:"}
      << TOptionControl{.Key = "ErrorsToFront", .Page = 19, .Kind = K::Check, .Caption = "on error",
                        .Group = "ProgressWindow", SORLA_FIELD(Program.ErrorsToFront, toBool)}
      << TOptionControl{.Key = "ErrorsWhileOnline", .Page = 19, .Kind = K::Check, .Caption = "while online",
                        .Group = "ProgressWindow", SORLA_FIELD(Program.ErrorsWhileOnline, toBool)};
}

// Rows of page 1. For OpenLastUsed the first radio button means true, so index 0 stores true and
// index 1, a fixed folder, stores false. The folder that goes with the second button is a row of
// its own, Opened.
void AddStartup(QList<TOptionControl>& t)
{
    t << TOptionControl{.Key = "CheckOnStart", .Page = 1, .Kind = K::Check, .Caption = "&Check mail on startup",
                        SORLA_FIELD(Program.CheckOnStart, toBool)}
      << TOptionControl{.Key = "OpenLastUsed", .Page = 1, .Kind = K::Choice, .Caption = "",
                        .Items = Translated({"Open last used folder", "Open this folder:"}),
                        SORLA_CHOICE(Program.OpenLastUsed, true)}
      << TOptionControl{
             .Key = "Opened", .Page = 1, .Kind = K::Mailbox, .Caption = "",
             .Load = [](const TMainSettings& s, const TOptionsContext&) {
                 // The name is shown only while a fixed folder is chosen; with OpenLastUsed set
                 // the box starts out empty, whatever name the settings hold.
                 return QVariant(s.Program.OpenLastUsed ? QString() : s.Program.Opened);
             },
             .Save = [](const QVariant& v, TMainSettings& s) { s.Program.Opened = v.toString().trimmed(); }}
      << TOptionControl{.Key = "MultiUser", .Page = 1, .Kind = K::Box, .Caption = " Multi-User Options "}
      // Written by the multi-user rule: only while the group is enabled.
      << TOptionControl{.Key = "AutoLogin", .Page = 1, .Kind = K::Choice, .Caption = "", .Group = "MultiUser",
                        .Items = Translated({"&Prompt to select user on startup", "&Automatically login as:"}),
                        .Load = [](const TMainSettings& s, const TOptionsContext&) {
                            // Index 1 is the automatic login, so the Boolean maps the other way
                            // round from the OpenLastUsed choice above, where the first button is
                            // the true one.
                            return QVariant(s.Program.AutoLogin ? 1 : 0);
                        }}
      << TOptionControl{.Key = "LoginAs", .Page = 1, .Kind = K::NameList, .Caption = "", .Group = "MultiUser",
                        .ItemsOf = [](const TOptionsContext& c) { return c.UserNames; },
                        .Load = [](const TMainSettings& s, const TOptionsContext& c) {
                            // A stored user name missing from UserNames is still shown as it is,
                            // and an empty one shows the first user of the list.
                            return QVariant(NameIn(c.UserNames, s.Program.LoginAs));
                        }};
}

// Rows of page 2, drawn from two parts of the settings: dialling and its password from Mail, proxy
// and virus scanner from Program. The user name and password boxes are stored exactly as typed,
// blanks included, whereas the name of the dial-up entry is trimmed.
void AddNetwork(QList<TOptionControl>& t)
{
    t << TOptionControl{.Key = "AutoDial", .Page = 2, .Kind = K::Check, .Caption = "Automatically dial when needed",
                        SORLA_FIELD(Mail.AutoDial, toBool)}
      // Written by the dial-up rule: false while the box is disabled.
      << TOptionControl{.Key = "AutoHangup", .Page = 2, .Kind = K::Check,
                        .Caption = "Automatically hang up after finished",
                        .Load = [](const TMainSettings& s, const TOptionsContext&) {
                            // The box is checked only if dialling is automatic too: a stored
                            // AutoHangup of true with AutoDial off shows as unchecked.
                            return QVariant(s.Mail.AutoDial && s.Mail.AutoHangup);
                        }}
      << TOptionControl{.Key = "RAS", .Page = 2, .Kind = K::NameList, .Caption = "&Service:",
                        .ItemsOf = [](const TOptionsContext& c) { return c.DialUpEntries; },
                        .Load = [](const TMainSettings& s, const TOptionsContext& c) {
                            // Without dial-up entries to choose from, the stored name is shown
                            // untouched. With entries NameIn takes over: it prefers the spelling
                            // of the list, keeps a name that is not listed, and puts the first
                            // entry in place of a blank one.
                            return QVariant(c.DialUpEntries.isEmpty() ? s.Mail.RAS : NameIn(c.DialUpEntries, s.Mail.RAS));
                        },
                        .Save = [](const QVariant& v, TMainSettings& s) { s.Mail.RAS = v.toString().trimmed(); }}
      << TOptionControl{.Key = "DialUpPass", .Page = 2, .Kind = K::Password, .Caption = "&Password:",
                        SORLA_FIELD(Mail.DialUpPass, toString)}
      << TOptionControl{.Key = "ProxyHost", .Page = 2, .Kind = K::Text, .Caption = "HTTP proxy host:",
                        SORLA_FIELD(Program.ProxyHost, toString)}
      << TOptionControl{.Key = "ProxyPort", .Page = 2, .Kind = K::Text, .Caption = "port:",
                        .Load = [](const TMainSettings& s, const TOptionsContext&) {
                            return QVariant(QString::number(s.Program.ProxyPort));
                        },
                        .Save = [](const QVariant& v, TMainSettings& s) {
                            // The port is typed as text, so it may be no number: "8080" stores
                            // 8080, while an empty box or "abc" stores 80.
                            s.Program.ProxyPort = NumberOr(v.toString(), 80);
                        }}
      << TOptionControl{.Key = "ProxyUsername", .Page = 2, .Kind = K::Text, .Caption = "Proxy username:",
                        SORLA_FIELD(Program.ProxyUsername, toString)}
      << TOptionControl{.Key = "ProxyPassword", .Page = 2, .Kind = K::Password, .Caption = "Password:",
                        SORLA_FIELD(Program.ProxyPassword, toString)}
      << TOptionControl{.Key = "VirusScan", .Page = 2, .Kind = K::Check, .Caption = "Check files of type:",
                        SORLA_FIELD(Program.VirusScan, toBool)}
      << TOptionControl{.Key = "VirusExt", .Page = 2, .Kind = K::Text, .Caption = "",
                        SORLA_FIELD(Program.VirusExt, toString)}
      << TOptionControl{.Key = "VirusScanner", .Page = 2, .Kind = K::File, .Caption = "Virus scanner:",
                        .Items = {SorlaTr("Programs (*)|*")}, SORLA_FIELD(Program.VirusScanner, toString)}
      << TOptionControl{.Key = "VirusParam", .Page = 2, .Kind = K::Text, .Caption = "Command line parameters:",
                        SORLA_FIELD(Program.VirusParam, toString)};
}

// Rows of page 17: one mailbox row for each folder menu, then the choice of shortcut keys. Both
// tables hold five entries and are indexed below kUserMailboxes, so a larger constant has to bring
// further captions and keys with it. The names stored here are also the ones
// TMainVariables::Folders hands to the message variables.
void AddFolderMenus(QList<TOptionControl>& t)
{
    static const char* const captions[] = {"Menu &1 (Shift+Ctrl+Q):", "Menu &2 (Shift+Ctrl+A):",
                                           "Menu &3 (Shift+Ctrl+Z):", "Menu &4 (Shift+Ctrl+X):",
                                           "Menu &5 (Shift+Ctrl+C):"};
    static const char* const keys[] = {"UserMbx1", "UserMbx2", "UserMbx3", "UserMbx4", "UserMbx5"};
    // The functions are called after the loop has ended, so each captures its own copy of n; a
    // reference would dangle.
    for (int n = 0; n < kUserMailboxes; ++n)
        t << TOptionControl{.Key = keys[n], .Page = 17, .Kind = K::Mailbox, .Caption = captions[n],
                            .Load = [n](const TMainSettings& s, const TOptionsContext&) {
                                return QVariant(s.Program.UserMbx[n]);
                            },
                            .Save = [n](const QVariant& v, TMainSettings& s) {
                                s.Program.UserMbx[n] = v.toString().trimmed();
                            }};
    t << TOptionControl{.Key = "UseAltForMbx", .Page = 17, .Kind = K::Check,
                        .Caption = "Use Ctrl+Alt instead of Shift+Ctrl", SORLA_FIELD(Program.UseAltForMbx, toBool)};
}

// Rows of page 3, alike but for key, caption and settings field, so one local function makes them
// all. The field comes as a plain function pointer, which means that the lambdas passed in must
// not capture anything. The paths do not all live in the same part of the settings: AttachPath is
// in Mail, the others are in Program.
void AddDirectories(QList<TOptionControl>& t)
{
    // Written by the directory rule, which checks and creates them.
    const auto folder = [](const char* key, const char* caption, QString (*field)(const TMainSettings&)) {
        return TOptionControl{.Key = key, .Page = 3, .Kind = K::Folder, .Caption = caption,
                              .Load = [field](const TMainSettings& s, const TOptionsContext& c) {
                                  // The stored text goes through FolderOfSetting together with the
                                  // data folder, so the box shows that result and not the raw
                                  // setting.
                                  return QVariant(FolderOfSetting(field(s), c.DataFolder));
                              }};
    };
    t << folder("MailPath", "Mail Directory:", [](const TMainSettings& s) { return s.Program.MailPath; })
      << folder("AttachPath", "Attachment Directory:", [](const TMainSettings& s) { return s.Mail.AttachPath; })
      << folder("AddressPath", "Address Book Directory:", [](const TMainSettings& s) { return s.Program.AddressPath; })
      << folder("ScriptPath", "Script Directory:", [](const TMainSettings& s) { return s.Program.ScriptPath; })
      << folder("SigPath", "Signature Directory:", [](const TMainSettings& s) { return s.Program.SigPath; })
      << folder("TemplatePath", "Template Directory:", [](const TMainSettings& s) { return s.Program.TemplatePath; })
      << folder("UsersPath", "Users Directory (can only be changed by the default user):",
                [](const TMainSettings& s) { return s.Program.UsersPath; });
}

// Rows of page 4. For both choices the first button means true: AutoCopy true copies and false
// moves, Forward true forwards and false bounces. The Forward choice names no group, so it does
// not belong to the AutoScript rows, which concern contacts dropped on folders.
void AddDragAndDrop(QList<TOptionControl>& t)
{
    t << TOptionControl{.Key = "AutoScript", .Page = 4, .Kind = K::Group,
                        .Caption = " Dropping a contact's name on a folder will...  ",
                        SORLA_FIELD(DragAndDrop.AutoScript, toBool)}
      << TOptionControl{.Key = "AutoCopy", .Page = 4, .Kind = K::Choice, .Caption = "", .Group = "AutoScript",
                        .Items = Translated({"Copy email from that contact to the folder",
                                             "Move email from that contact to the folder"}),
                        SORLA_CHOICE(DragAndDrop.AutoCopy, true)}
      << TOptionControl{.Key = "AutoIn", .Page = 4, .Kind = K::Check, .Caption = "All incoming mail",
                        .Group = "AutoScript", SORLA_FIELD(DragAndDrop.AutoIn, toBool)}
      << TOptionControl{.Key = "AutoOut", .Page = 4, .Kind = K::Check, .Caption = "All outgoing mail",
                        .Group = "AutoScript", SORLA_FIELD(DragAndDrop.AutoOut, toBool)}
      << TOptionControl{.Key = "Forward", .Page = 4, .Kind = K::Choice, .Caption = "",
                        .Items = Translated({"Forward the message to the recipient",
                                             "Bounce the message to the recipient"}),
                        SORLA_CHOICE(DragAndDrop.Forward, true)};
}

// Rows of page 5. EncodeAttIn is shown inverted: the caption offers to extract attachments, so a
// checked box stores false. EncodeAttOut right after it is not inverted, and a checked box stores
// true; the names look alike, but the two rows must not be given the same macro. OverwriteExt is
// stored as one text, exactly as typed.
void AddEncoding(QList<TOptionControl>& t)
{
    t << TOptionControl{.Key = "CharSet", .Page = 5, .Kind = K::NameList, .Caption = "Character-set:",
                        SORLA_NAMED(Program.CharSet, CharsetNames)}
      << TOptionControl{.Key = "EncodeAttIn", .Page = 5, .Kind = K::Check,
                        .Caption = "Extract attachments from incoming email\r\nand save them to Attachments "
                                   "directory\r\n(keeps folder size to a minimum)",
                        SORLA_INVERTED(Program.EncodeAttIn)}
      << TOptionControl{.Key = "EncodeAttOut", .Page = 5, .Kind = K::Check,
                        .Caption = "Save copies of attachments you send in your\r\noutgoing folder, with the message",
                        SORLA_FIELD(Program.EncodeAttOut, toBool)}
      << TOptionControl{.Key = "OverwriteAttach", .Page = 5, .Kind = K::Check,
                        .Caption = "Overwrite previously extracted incoming attachments\r\nif they have one of the "
                                   "following extensions:",
                        SORLA_FIELD(Mail.OverwriteAttach, toBool)}
      << TOptionControl{.Key = "OverwriteExt", .Page = 5, .Kind = K::Text, .Caption = "",
                        SORLA_FIELD(Mail.OverwriteExt, toString)};
}

// Rows of page 31 and, from StartOfWeek on, of page 32. Not all lists here store their index:
// TodayDays and TodayTasks are converted by pairs of functions, one for each direction. Both
// halves of a pair have to be used, or a saved value would come back as another entry.
void AddCalendar(QList<TOptionControl>& t)
{
    t << TOptionControl{.Key = "TodayLayout", .Page = 31, .Kind = K::List, .Caption = "Today Layout:",
                        .Items = Translated({"Comprehensive View", "Clean View", "Calendar View", "Email View"}),
                        .Load = [](const TMainSettings& s, const TOptionsContext&) {
                            const int layout = s.Calendar.TodayLayout;
                            // A layout outside 0 to 3 has no entry and becomes -1: a stored 2
                            // shows Calendar View, a stored 7 shows none of the four.
                            return QVariant(layout >= 0 && layout < 4 ? layout : -1);
                        },
                        .Save = [](const QVariant& v, TMainSettings& s) {
                            // A negative index is not written, so a layout without an entry in the
                            // list survives saving until another one is picked.
                            if (v.toInt() >= 0)
                                s.Calendar.TodayLayout = v.toInt();
                        }}
      << TOptionControl{.Key = "TodayDays", .Page = 31, .Kind = K::List, .Caption = "Days to display in Today:",
                        .Items = TodayDaysItems(),
                        .Load = [](const TMainSettings& s, const TOptionsContext&) {
                            // The setting holds days, not a list position. TodayDaysIndex finds
                            // the position and TodayDaysOfIndex turns it back on saving; both have
                            // to agree with the order of TodayDaysItems.
                            return QVariant(TodayDaysIndex(s.Calendar.TodayDays));
                        },
                        .Save = [](const QVariant& v, TMainSettings& s) {
                            s.Calendar.TodayDays = TodayDaysOfIndex(v.toInt());
                        }}
      << TOptionControl{.Key = "TodayTasks", .Page = 31, .Kind = K::List, .Caption = "Tasks to display in Today:",
                        .Items = TodayTasksItems(),
                        .Load = [](const TMainSettings& s, const TOptionsContext&) {
                            // The task count has a pair of functions of its own, which must fit
                            // TodayTasksItems in the same way.
                            return QVariant(TodayTasksIndex(s.Calendar.TodayTasks));
                        },
                        .Save = [](const QVariant& v, TMainSettings& s) {
                            s.Calendar.TodayTasks = TodayTasksOfIndex(v.toInt());
                        }}
      << TOptionControl{.Key = "WeekNumbers", .Page = 31, .Kind = K::Check, .Caption = "Show week numbers in Month view",
                        SORLA_FIELD(Calendar.WeekNumbers, toBool)}
      << TOptionControl{.Key = "ExportUTC", .Page = 31, .Kind = K::Check, .Caption = "Export dates in UTC time format",
                        SORLA_FIELD(Calendar.ExportUTC, toBool)}
      // The four run-time values: filled and written by the context rule.
      << TOptionControl{.Key = "CalendarFileRefresh", .Page = 31, .Kind = K::Number,
                        .Caption = "Monitor file-based calendars every:", .Min = 1, .Max = 9999}
      << TOptionControl{.Key = "OnlineCalendarRefresh", .Page = 31, .Kind = K::Number,
                        .Caption = "Monitor Web or FTP calendars every:", .Min = 1, .Max = 9999}
      << TOptionControl{.Key = "PublishPast", .Page = 31, .Kind = K::Number, .Caption = "Publish past:", .Min = 0,
                        .Max = 9999}
      << TOptionControl{.Key = "PublishFuture", .Page = 31, .Kind = K::Number, .Caption = "Publish future:", .Min = 0,
                        .Max = 9999}
      << TOptionControl{.Key = "StartOfWeek", .Page = 32, .Kind = K::List, .Caption = "Work week starts on:",
                        .Items = WeekDays(), SORLA_FIELD(Calendar.StartOfWeek, toInt)}
      // Checked before anything is written, then written by the time rule.
      << TOptionControl{.Key = "DayBegins", .Page = 32, .Kind = K::EditList, .Caption = "Day starts at:",
                        .ItemsOf = [](const TOptionsContext& c) { return QuarterHourItems(c.Locale); },
                        .Load = [](const TMainSettings& s, const TOptionsContext& c) {
                            // The time is shown as text in the locale of the context, the same one
                            // QuarterHourItems gets for the entries. With two different locales
                            // the text shown and the entries offered could be written differently.
                            return QVariant(ShowTimeOfDay(s.Calendar.DayBegins, c.Locale));
                        }}
      << TOptionControl{.Key = "DayEnds", .Page = 32, .Kind = K::EditList, .Caption = "Day ends at:",
                        .ItemsOf = [](const TOptionsContext& c) { return QuarterHourItems(c.Locale); },
                        .Load = [](const TMainSettings& s, const TOptionsContext& c) {
                            return QVariant(ShowTimeOfDay(s.Calendar.DayEnds, c.Locale));
                        }};
}

// Rows of page 7, with fields from Message, Program and Mail side by side; the page says nothing
// about where a setting lives. The Number rows state their limits in Min and Max, 1 to 999 for the
// wrap column and 1 to 9999 for the recipients, while their Save functions take the value as it
// comes.
void AddSending(QList<TOptionControl>& t)
{
    t << TOptionControl{.Key = "WrapAll", .Page = 7, .Kind = K::Check,
                        .Caption = "Enable Forced Word Wrap after (characters):", SORLA_FIELD(Message.WrapAll, toBool)}
      << TOptionControl{.Key = "WrapAllAt", .Page = 7, .Kind = K::Number, .Caption = "", .Min = 1, .Max = 999,
                        SORLA_FIELD(Message.WrapAllAt, toInt)}
      << TOptionControl{.Key = "Spell", .Page = 7, .Kind = K::Check, .Caption = "Check spelling as you type",
                        SORLA_FIELD(Message.Spell, toBool)}
      << TOptionControl{.Key = "SMTPThreshold", .Page = 7, .Kind = K::Number,
                        .Caption = "Split message if total recipients more than", .Min = 1, .Max = 9999,
                        SORLA_FIELD(Program.SMTPThreshold, toInt)}
      << TOptionControl{.Key = "SpellCheck", .Page = 7, .Kind = K::Check, .Caption = "Spell-check on sending mail,",
                        SORLA_FIELD(Program.SpellCheck, toBool)}
      << TOptionControl{.Key = "SpellProceed", .Page = 7, .Kind = K::Check,
                        .Caption = "proceed send if spell-check cancelled", SORLA_FIELD(Program.SpellProceed, toBool)}
      << TOptionControl{.Key = "ConfirmClose", .Page = 7, .Kind = K::Check,
                        .Caption = "Always confirm to close an edited message", SORLA_FIELD(Program.ConfirmClose, toBool)}
      << TOptionControl{.Key = "AutoCompletePopup", .Page = 7, .Kind = K::Check,
                        .Caption = "Enable Auto-Complete in address entry fields",
                        SORLA_FIELD(Message.AutoCompletePopup, toBool)}
      << TOptionControl{.Key = "SendOnCheck", .Page = 7, .Kind = K::Check,
                        .Caption = "Send queued &messages when checking mail", SORLA_FIELD(Mail.SendOnCheck, toBool)};
}

// Rows of page 30, whose order matters when saving. SMTPAuthType reads SMTPAuth from the settings
// being written, and SMTPTLS reads SMTPSSL, so the row that is read has to be saved before the row
// that reads it. Swapping either pair would combine a new choice with an old flag.
void AddDefaultServer(QList<TOptionControl>& t)
{
    t << TOptionControl{.Key = "SMTP", .Page = 30, .Kind = K::EditList, .Caption = "Default SM&TP server:",
                        .ItemsOf = [](const TOptionsContext& c) { return c.SmtpHistory; },
                        .Load = [](const TMainSettings& s, const TOptionsContext&) { return QVariant(s.Mail.SMTP); },
                        .Save = [](const QVariant& v, TMainSettings& s) { s.Mail.SMTP = v.toString().trimmed(); }}
      << TOptionControl{.Key = "SMTPAuth", .Page = 30, .Kind = K::Group,
                        .Caption = " Use Outgoing Server Authentication ", SORLA_FIELD(Mail.SMTPAuth, toBool)}
      << TOptionControl{.Key = "SMTPUser", .Page = 30, .Kind = K::Text, .Caption = "Username:", .Group = "SMTPAuth",
                        SORLA_FIELD(Mail.SMTPUser, toString)}
      << TOptionControl{.Key = "SMTPPass", .Page = 30, .Kind = K::Password, .Caption = "Password:",
                        .Group = "SMTPAuth", SORLA_FIELD(Mail.SMTPPass, toString)}
      << TOptionControl{.Key = "SMTPAuthType", .Page = 30, .Kind = K::List, .Caption = "Authentication Type:",
                        .Group = "SMTPAuth", .Items = {QStringLiteral("PLAIN"), QStringLiteral("LOGIN"), QStringLiteral("CRAM-MD5")},
                        .Load = [](const TMainSettings& s, const TOptionsContext&) {
                            const int type = s.Mail.SMTPAuthType;
                            // Stored types run from 1 to 3, list positions from 0 to 2: a stored 3
                            // shows index 2, CRAM-MD5. With authentication off or a type out of
                            // range index 1 is shown, which makes LOGIN the preset when
                            // authentication is switched on.
                            return QVariant(s.Mail.SMTPAuth && type >= 1 && type <= 3 ? type - 1 : 1);
                        },
                        .Save = [](const QVariant& v, TMainSettings& s) {
                            // Type 0 stands for no authentication and is written whenever SMTPAuth
                            // is off. Otherwise the index goes up by one: LOGIN, index 1, stores
                            // 2. A negative index is raised to 0 first, so that it stores 1,
                            // PLAIN, and not the 0 that means no authentication.
                            s.Mail.SMTPAuthType = s.Mail.SMTPAuth ? qMax(v.toInt(), 0) + 1 : 0;
                        }}
      << TOptionControl{.Key = "SMTPSSL", .Page = 30, .Kind = K::Check, .Caption = "Enable secure connection (SSL)",
                        .Load = [](const TMainSettings& s, const TOptionsContext&) {
                            // TLS counts as a secure connection, so settings with only SMTPTLS set
                            // show both boxes checked. Saving them unchanged then sets SMTPSSL as
                            // well.
                            return QVariant(s.Mail.SMTPSSL || s.Mail.SMTPTLS);
                        },
                        .Save = [](const QVariant& v, TMainSettings& s) { s.Mail.SMTPSSL = v.toBool(); }}
      << TOptionControl{.Key = "SMTPTLS", .Page = 30, .Kind = K::Check, .Caption = "Use TLS/STARTTLS",
                        .Load = [](const TMainSettings& s, const TOptionsContext&) { return QVariant(s.Mail.SMTPTLS); },
                        .Save = [](const QVariant& v, TMainSettings& s) {
                            // TLS is kept only together with the secure connection: if SMTPSSL has
                            // just been saved as false, a checked TLS box still stores false.
                            s.Mail.SMTPTLS = v.toBool() && s.Mail.SMTPSSL;
                        }};
}

// Rows of page 8: the message format, a set of font rows for the body, a matching set for the
// signature, and the signature default. The two sets differ in their fields and group only, so a
// change to one may be needed in the other. The size boxes offer 6 to 72 but also take typed
// numbers beyond that; a text that is no number stores 10.
void AddMessageFormat(QList<TOptionControl>& t)
{
    // Makes one style check box. Body and signature each keep their styles as bits of one integer,
    // 1 for bold, 2 for italic and 4 for underline, and sig picks the integer. The bits are part
    // of the stored settings, so they must stay as they are.
    const auto style = [](const char* key, const char* caption, const char* group, bool sig, int bit) {
        return TOptionControl{.Key = key, .Page = 8, .Kind = K::Check, .Caption = caption, .Group = group,
                              .Load = [sig, bit](const TMainSettings& s, const TOptionsContext&) {
                                  return QVariant(bool((sig ? s.Defaults.SigStyle : s.Defaults.MainStyle) & bit));
                              },
                              .Save = [sig, bit](const QVariant& v, TMainSettings& s) {
                                  // A reference, so that the assignment below reaches the
                                  // settings; with a copy the change would be lost.
                                  int& value = sig ? s.Defaults.SigStyle : s.Defaults.MainStyle;
                                  // Only the one bit changes. From a value of 5, bold and
                                  // underline, unchecking underline gives 1 and checking italic
                                  // gives 7.
                                  value = v.toBool() ? value | bit : value & ~bit;
                              }};
    };
    // DefFormat goes to SORLA_CHOICE with false, so here the first button means false: a fixed
    // format stores false and "Last used" stores true. The Format row after it stores the list
    // index, from 0 for plain to 2 for both.
    t << TOptionControl{.Key = "DefFormat", .Page = 8, .Kind = K::Choice, .Caption = "",
                        .Items = Translated({"Always use this message format:", "Last used"}),
                        SORLA_CHOICE(Defaults.DefFormat, false)}
      << TOptionControl{.Key = "Format", .Page = 8, .Kind = K::List, .Caption = "",
                        .Items = Translated({"Just Plain", "Just Styled", "Plain and Styled"}),
                        SORLA_FIELD(Defaults.Format, toInt)}
      << TOptionControl{.Key = "BackColour", .Page = 8, .Kind = K::Check, .Caption = "Use custom background colour:",
                        SORLA_FIELD(Defaults.BackColour, toBool)}
      << TOptionControl{.Key = "BackCol", .Page = 8, .Kind = K::Colour, .Caption = "",
                        SORLA_FIELD(Defaults.BackCol, toInt)}
      << TOptionControl{.Key = "FontBody", .Page = 8, .Kind = K::Group,
                        .Caption = "Use the following font for the message body:", SORLA_FIELD(Defaults.FontBody, toBool)}
      << TOptionControl{.Key = "MainFont", .Page = 8, .Kind = K::NameList, .Caption = "", .Group = "FontBody",
                        SORLA_NAMED(Defaults.MainFont, FontNames)}
      << TOptionControl{.Key = "MainSize", .Page = 8, .Kind = K::EditList, .Caption = "", .Group = "FontBody",
                        .Items = Numbers(6, 72), SORLA_SIZE(Defaults.MainSize_3)}
      << TOptionControl{.Key = "MainCol", .Page = 8, .Kind = K::Colour, .Caption = "", .Group = "FontBody",
                        SORLA_FIELD(Defaults.MainCol, toInt)}
      << style("MainBold", "B", "FontBody", false, 1) << style("MainItalic", "I", "FontBody", false, 2)
      << style("MainUnderline", "U", "FontBody", false, 4)
      << TOptionControl{.Key = "FontSig", .Page = 8, .Kind = K::Group,
                        .Caption = "Use the following font for the signature:", SORLA_FIELD(Defaults.FontSig, toBool)}
      << TOptionControl{.Key = "SigFont", .Page = 8, .Kind = K::NameList, .Caption = "", .Group = "FontSig",
                        SORLA_NAMED(Defaults.SigFont, FontNames)}
      << TOptionControl{.Key = "SigSize", .Page = 8, .Kind = K::EditList, .Caption = "", .Group = "FontSig",
                        .Items = Numbers(6, 72), SORLA_SIZE(Defaults.SigSize_3)}
      << TOptionControl{.Key = "SigCol", .Page = 8, .Kind = K::Colour, .Caption = "", .Group = "FontSig",
                        SORLA_FIELD(Defaults.SigCol, toInt)}
      << style("SigBold", "B", "FontSig", true, 1) << style("SigItalic", "I", "FontSig", true, 2)
      << style("SigUnderline", "U", "FontSig", true, 4)
      << TOptionControl{.Key = "DefSig", .Page = 8, .Kind = K::Choice,
                        .Caption = "When starting a message, signatures should be:",
                        .Items = Translated({"Enabled", "Disabled", "Last used"}),
                        .Load = [](const TMainSettings& s, const TOptionsContext&) {
                            // Two flags make three choices. DefSig is asked first and wins over
                            // DefSigOn: with both set the choice is 2, "Last used". Without
                            // DefSig, DefSigOn decides between 0, "Enabled", and 1, "Disabled".
                            return QVariant(s.Defaults.DefSig ? 2 : (s.Defaults.DefSigOn ? 0 : 1));
                        },
                        .Save = [](const QVariant& v, TMainSettings& s) {
                            // Both flags are written for each choice, so no old value stays
                            // behind. Choice 0 sets DefSigOn alone, choice 2 sets DefSig alone,
                            // and choice 1 clears both.
                            s.Defaults.DefSigOn = v.toInt() == 0;
                            s.Defaults.DefSig = v.toInt() == 2;
                        }};
}

// Rows of page 9. Each header text follows the check box that switches it, while FooterL serves
// replies, forwards and redirects alike, with a switch for each. The text rows made by the local
// function have no caption and name no group, unlike their check boxes, which belong to
// AutomaticHeaders.
void AddQuoting(QList<TOptionControl>& t)
{
    // Makes the row for one text of several lines. The pointer to member lets the same two
    // functions serve all four string lists of TMessageSettings; it is captured by value and
    // applied to whichever settings object is passed in.
    const auto lines = [](const char* key, QStringList TMessageSettings::*field) {
        return TOptionControl{.Key = key, .Page = 9, .Kind = K::Lines, .Caption = "",
                              .Load = [field](const TMainSettings& s, const TOptionsContext&) {
                                  return QVariant(JoinLines(s.Message.*field));
                              },
                              .Save = [field](const QVariant& v, TMainSettings& s) {
                                  // Blank lines typed at the end do not reach the settings, as
                                  // SplitLines drops them.
                                  s.Message.*field = SplitLines(v.toString());
                              }};
    };
    t << TOptionControl{.Key = "QuoteReplies", .Page = 9, .Kind = K::Check, .Caption = "Quote text when replying",
                        SORLA_FIELD(Message.QuoteReplies, toBool)}
      << TOptionControl{.Key = "Reflow", .Page = 9, .Kind = K::Check, .Caption = "Re-flow quoted text",
                        SORLA_FIELD(Message.Reflow, toBool)}
      << TOptionControl{.Key = "UseQuoteChar", .Page = 9, .Kind = K::Check,
                        .Caption = "Insert quote-character for replies:", SORLA_FIELD(Message.UseQuoteChar, toBool)}
      << TOptionControl{.Key = "QuoteChar", .Page = 9, .Kind = K::Text, .Caption = "",
                        SORLA_FIELD(Message.QuoteChar, toString)}
      << TOptionControl{.Key = "QuoteForwards", .Page = 9, .Kind = K::Check,
                        .Caption = "Use quote-character for forwards as well", SORLA_FIELD(Message.QuoteForwards, toBool)}
      << TOptionControl{.Key = "QuoteWrap", .Page = 9, .Kind = K::Check,
                        .Caption = "Wrap quoted text after (characters):", SORLA_FIELD(Message.QuoteWrap, toBool)}
      << TOptionControl{.Key = "WrapAt", .Page = 9, .Kind = K::Number, .Caption = "", .Min = 1, .Max = 999,
                        SORLA_FIELD(Message.WrapAt, toInt)}
      << TOptionControl{.Key = "CursorBelow", .Page = 9, .Kind = K::Check, .Caption = "Enter new text BELOW quoted text",
                        SORLA_FIELD(Message.CursorBelow, toBool)}
      << TOptionControl{.Key = "AutomaticHeaders", .Page = 9, .Kind = K::Box,
                        .Caption = " Automatic Headers  (%sent%, %sender%, %from%, %fullname%, %email%)"}
      << TOptionControl{.Key = "UseReplyHeader", .Page = 9, .Kind = K::Check, .Caption = "Reply: Insert header:",
                        .Group = "AutomaticHeaders", SORLA_FIELD(Message.UseReplyHeader, toBool)}
      << lines("ReplyHeader", &TMessageSettings::ReplyHeader)
      << TOptionControl{.Key = "UseForwardHeader", .Page = 9, .Kind = K::Check, .Caption = "Forward: Insert header:",
                        .Group = "AutomaticHeaders", SORLA_FIELD(Message.UseForwardHeader, toBool)}
      << lines("ForwardHeader", &TMessageSettings::ForwardHeader)
      << TOptionControl{.Key = "UseBounceHeader", .Page = 9, .Kind = K::Check, .Caption = "Redirect: Insert header:",
                        .Group = "AutomaticHeaders", SORLA_FIELD(Message.UseBounceHeader, toBool)}
      << lines("BounceHeader", &TMessageSettings::BounceHeader)
      << TOptionControl{.Key = "UseFooterR", .Page = 9, .Kind = K::Check, .Caption = "Footer: Replies",
                        .Group = "AutomaticHeaders", SORLA_FIELD(Message.UseFooterR, toBool)}
      << TOptionControl{.Key = "UseFooterF", .Page = 9, .Kind = K::Check, .Caption = "Forwards",
                        .Group = "AutomaticHeaders", SORLA_FIELD(Message.UseFooterF, toBool)}
      << TOptionControl{.Key = "UseFooterB", .Page = 9, .Kind = K::Check, .Caption = "Redirects",
                        .Group = "AutomaticHeaders", SORLA_FIELD(Message.UseFooterB, toBool)}
      << lines("FooterL", &TMessageSettings::FooterL);
}

// Rows of page 10. The group row is appended before the loop, ahead of the colours that name it.
// Both tables hold five entries and are indexed below kQuoteColours, so they have to grow together
// with it. Keys count from 1 and the settings from 0: ColQuote1, the most recent text, edits
// ColQuote[0].
void AddStyleQuoted(QList<TOptionControl>& t)
{
    static const char* const captions[] = {"The most recent text:", "2nd generation text:", "3rd generation text:",
                                           "4th generation text:", "5th generation text:"};
    static const char* const keys[] = {"ColQuote1", "ColQuote2", "ColQuote3", "ColQuote4", "ColQuote5"};
    t << TOptionControl{.Key = "ColourQuoted", .Page = 10, .Kind = K::Group,
                        .Caption = " Style quoted text with following attributes ",
                        SORLA_FIELD(Program.ColourQuoted, toBool)}
      << TOptionControl{.Key = "ItalicizeQuoted", .Page = 10, .Kind = K::Check, .Caption = "Italicize quoted text",
                        .Group = "ColourQuoted", SORLA_FIELD(Program.ItalicizeQuoted, toBool)};
    for (int n = 0; n < kQuoteColours; ++n)
        t << TOptionControl{.Key = keys[n], .Page = 10, .Kind = K::Colour, .Caption = captions[n],
                            .Group = "ColourQuoted",
                            .Load = [n](const TMainSettings& s, const TOptionsContext&) {
                                // The colour travels as an integer, and the row's own n picks the
                                // generation: the ColQuote3 row reads and writes element 2.
                                return QVariant(s.Program.ColQuote[n]);
                            },
                            .Save = [n](const QVariant& v, TMainSettings& s) { s.Program.ColQuote[n] = v.toInt(); }};
}

// Rows of page 11. DelAttachAlways has true on its first button, "Always Delete", and false on the
// second. MarkReadTime accepts 0 as its lowest value. DefaultMailbox is stored as it comes, while
// the mailbox rows of the startup and folder menu pages trim the name.
void AddReading(QList<TOptionControl>& t)
{
    t << TOptionControl{.Key = "QueryDelAttach", .Page = 11, .Kind = K::Check,
                        .Caption = "Query to delete attachments when deleting messages",
                        SORLA_FIELD(Mail.QueryDelAttach, toBool)}
      << TOptionControl{.Key = "DelAttachAlways", .Page = 11, .Kind = K::Choice, .Caption = "",
                        .Items = Translated({"Always Delete", "Always Leave Behind"}),
                        SORLA_CHOICE(Mail.DelAttachAlways, true)}
      << TOptionControl{.Key = "ShowInLine", .Page = 11, .Kind = K::Check, .Caption = "Show supported attachments in-line",
                        SORLA_FIELD(Program.ShowInLine, toBool)}
      << TOptionControl{.Key = "ShowAttOnTop", .Page = 11, .Kind = K::Check,
                        .Caption = "Show list of attached files before message text",
                        SORLA_FIELD(Program.ShowAttOnTop, toBool)}
      << TOptionControl{.Key = "MarkReadAuto", .Page = 11, .Kind = K::Check, .Caption = "Mark messages read after",
                        SORLA_FIELD(Program.MarkReadAuto, toBool)}
      << TOptionControl{.Key = "MarkReadTime", .Page = 11, .Kind = K::Number, .Caption = "", .Min = 0, .Max = 999,
                        SORLA_FIELD(Program.MarkReadTime, toInt)}
      << TOptionControl{.Key = "EmptyTrash", .Page = 11, .Kind = K::Check, .Caption = "Empty trash on exit",
                        SORLA_FIELD(Program.EmptyTrash, toBool)}
      << TOptionControl{.Key = "ShowPreviewToolbar", .Page = 11, .Kind = K::Check,
                        .Caption = "Show Preview Pane command buttons", SORLA_FIELD(Program.ShowPreviewToolbar, toBool)}
      << TOptionControl{.Key = "DefaultMailbox", .Page = 11, .Kind = K::Mailbox, .Caption = "Default folder for Focus:",
                        SORLA_FIELD(Program.DefaultMailbox, toString)}
      << TOptionControl{.Key = "CacheSize", .Page = 11, .Kind = K::Slider, .Caption = "Cache size:", .Min = 1,
                        .Max = 100,
                        .Load = [](const TMainSettings& s, const TOptionsContext&) {
                            // One slider step stands for 100000 in the setting, so the range 1 to
                            // 100 covers 100000 to 10000000. The division drops the remainder: a
                            // stored 2550000 shows 25, and saving that stores 2500000.
                            return QVariant(s.Program.CacheSize / 100000);
                        },
                        .Save = [](const QVariant& v, TMainSettings& s) { s.Program.CacheSize = v.toInt() * 100000; }};
}

// Rows of page 13 from three sources: a check box for each entry of ColumnBoxes, the shading rows,
// and the texts of the custom columns. The column boxes use their caption as key too, so a caption
// must not equal another row's key, or FindOptionControl would return whichever comes first.
void AddIndexColumns(QList<TOptionControl>& t)
{
    // The position in these tables is the bit number in VertShade. Stored settings depend on it,
    // so entries must not be moved; the order does not depend on that of ColumnBoxes.
    static const char* const shadeKeys[] = {"ShadeSubject", "ShadeFrom", "ShadeSent", "ShadeSize", "ShadeTo",
                                            "ShadeReceived", "ShadeCustom1", "ShadeCustom2", "ShadeCustom3"};
    static const char* const shadeCaptions[] = {"Subject", "From", "Sent", "Size", "To", "Received",
                                                "Custom 1", "Custom 2", "Custom 3"};
    // The column boxes are written by the column-order rule.
    for (const TColumnBox& box : ColumnBoxes())
        t << TOptionControl{.Key = box.Caption, .Page = 13, .Kind = K::Check, .Caption = box.Caption,
                            .Load = [code = box.Code](const TMainSettings& s, const TOptionsContext& c) {
                                // A column order given by the context goes before the stored one;
                                // ColOrder_v3 is read only when the context has none. ColumnShown
                                // then decides from that order and the code of the box, which is
                                // captured as a copy so that the row does not depend on the loop's
                                // box.
                                const QString order = c.ListColumnOrder.isEmpty() ? s.Program.ColOrder_v3
                                                                                  : c.ListColumnOrder;
                                return QVariant(ColumnShown(order, code, c.ListMainColumns));
                            }};
    t << TOptionControl{.Key = "ShadeCols", .Page = 13, .Kind = K::Group, .Caption = " &Shade index columns ",
                        SORLA_FIELD(Program.ShadeCols, toBool)}
      << TOptionControl{.Key = "HorShade", .Page = 13, .Kind = K::Choice, .Caption = "", .Group = "ShadeCols",
                        .Items = Translated({"Shade &horizontally every (messages):",
                                             "Shade &vertically, following columns:"}),
                        SORLA_CHOICE(Program.HorShade, true)}
      << TOptionControl{.Key = "HorLines", .Page = 13, .Kind = K::Number, .Caption = "", .Group = "ShadeCols",
                        .Min = 0, .Max = 99,
                        .Load = [](const TMainSettings& s, const TOptionsContext&) {
                            // Shown as stored, but Save raises the value to at least 1: the box
                            // allows 0, and a 0 entered there stores 1.
                            return QVariant(s.Program.HorLines);
                        },
                        .Save = [](const QVariant& v, TMainSettings& s) { s.Program.HorLines = qMax(v.toInt(), 1); }};
    // Row n stands for bit 1 << n. A VertShade of 6, which is 2 + 4, shows ShadeFrom (n = 1) and
    // ShadeSent (n = 2) checked and the other seven unchecked.
    for (int n = 0; n < 9; ++n)
        t << TOptionControl{.Key = shadeKeys[n], .Page = 13, .Kind = K::Check, .Caption = shadeCaptions[n],
                            .Group = "ShadeCols",
                            .Load = [n](const TMainSettings& s, const TOptionsContext&) {
                                return QVariant(bool(s.Program.VertShade & (1 << n)));
                            },
                            .Save = [n](const QVariant& v, TMainSettings& s) {
                                int& shade = s.Program.VertShade;
                                // The other bits stay as they are, so the nine rows can be saved
                                // one after another without undoing each other.
                                shade = v.toBool() ? shade | (1 << n) : shade & ~(1 << n);
                            }};
    static const char* const userKeys[] = {"UserCol1", "UserCol2", "UserCol3"};
    static const char* const userCaptions[] = {"Custom 1:", "Custom 2:", "Custom 3:"};
    // The texts are stored untrimmed. The two tables above hold three entries, so kUserColumns
    // must not exceed three without new ones.
    for (int n = 0; n < kUserColumns; ++n)
        t << TOptionControl{.Key = userKeys[n], .Page = 13, .Kind = K::Text, .Caption = userCaptions[n],
                            .Load = [n](const TMainSettings& s, const TOptionsContext&) {
                                return QVariant(s.Program.UserCol[n]);
                            },
                            .Save = [n](const QVariant& v, TMainSettings& s) { s.Program.UserCol[n] = v.toString(); }};
}

// Rows of page 14, two for each mark: its name, captioned "Mark 1" to "Mark 8", and right after it
// a colour without a caption. Appending both in one pass keeps the colour next to the name it
// belongs to. The three tables hold eight entries each, so kMarkCount must not exceed that.
void AddMarks(QList<TOptionControl>& t)
{
    static const char* const descKeys[] = {"Desc1", "Desc2", "Desc3", "Desc4", "Desc5", "Desc6", "Desc7", "Desc8"};
    static const char* const colKeys[] = {"Col1", "Col2", "Col3", "Col4", "Col5", "Col6", "Col7", "Col8"};
    static const char* const captions[] = {"Mark 1", "Mark 2", "Mark 3", "Mark 4",
                                           "Mark 5", "Mark 6", "Mark 7", "Mark 8"};
    for (int n = 0; n < kMarkCount; ++n)
        t << TOptionControl{.Key = descKeys[n], .Page = 14, .Kind = K::Text, .Caption = captions[n],
                            .Load = [n](const TMainSettings& s, const TOptionsContext&) {
                                return QVariant(s.Marks.Desc[n]);
                            },
                            .Save = [n](const QVariant& v, TMainSettings& s) {
                                // A longer name is cut at kMarkNameLength characters; a shorter
                                // one is kept whole, as left() accepts a length beyond the end.
                                s.Marks.Desc[n] = v.toString().left(kMarkNameLength);
                            }}
          << TOptionControl{.Key = colKeys[n], .Page = 14, .Kind = K::Colour, .Caption = "",
                            .Load = [n](const TMainSettings& s, const TOptionsContext&) {
                                return QVariant(s.Marks.Col[n]);
                            },
                            .Save = [n](const QVariant& v, TMainSettings& s) { s.Marks.Col[n] = v.toInt(); }};
}

// Rows of page 18. Both password boxes start out empty whatever is stored, so an empty box says
// nothing about whether a password exists. The check boxes in PromptFor write one flag each,
// straight into the settings; PassSheet does the same but belongs to no group.
void AddPrivacy(QList<TOptionControl>& t)
{
    // The two password boxes are written by the privacy rule.
    t << TOptionControl{.Key = "PrivacyPass", .Page = 18, .Kind = K::Password, .Caption = "Privacy pa&ssword:",
                        .Load = [](const TMainSettings&, const TOptionsContext&) { return QVariant(QString()); }}
      << TOptionControl{.Key = "PrivacyPass2", .Page = 18, .Kind = K::Password, .Caption = "...&and again:",
                        .Load = [](const TMainSettings&, const TOptionsContext&) { return QVariant(QString()); }}
      << TOptionControl{.Key = "PromptFor", .Page = 18, .Kind = K::Box, .Caption = "Prompt for password:"}
      << TOptionControl{.Key = "PassStart", .Page = 18, .Kind = K::Check, .Caption = "on start-up",
                        .Group = "PromptFor", SORLA_FIELD(Program.PassStart, toBool)}
      << TOptionControl{.Key = "PassOptions", .Page = 18, .Kind = K::Check, .Caption = "to enter Program Options",
                        .Group = "PromptFor", SORLA_FIELD(Program.PassOptions, toBool)}
      << TOptionControl{.Key = "PassAccounts", .Page = 18, .Kind = K::Check, .Caption = "to enter Accounts Setup",
                        .Group = "PromptFor", SORLA_FIELD(Program.PassAccounts, toBool)}
      << TOptionControl{.Key = "PassRemote", .Page = 18, .Kind = K::Check, .Caption = "to view mail on server",
                        .Group = "PromptFor", SORLA_FIELD(Program.PassRemote, toBool)}
      << TOptionControl{.Key = "PassFilters", .Page = 18, .Kind = K::Check, .Caption = "to enter Filters",
                        .Group = "PromptFor", SORLA_FIELD(Program.PassFilters, toBool)}
      << TOptionControl{.Key = "PassScripts", .Page = 18, .Kind = K::Check, .Caption = "to enter Scripts",
                        .Group = "PromptFor", SORLA_FIELD(Program.PassScripts, toBool)}
      << TOptionControl{.Key = "PassSecurity", .Page = 18, .Kind = K::Check, .Caption = "to enter this section",
                        .Group = "PromptFor", SORLA_FIELD(Program.PassSecurity, toBool)}
      << TOptionControl{.Key = "PassSheet", .Page = 18, .Kind = K::Check, .Caption = "Prompt for password to close sheet",
                        SORLA_FIELD(Program.PassSheet, toBool)};
}

// Builds the whole table in one go. The Add functions only append, so the position of a row
// follows from the order of the calls and of the rows within them. That position matters where one
// row's Save reads what another has written. A new Add function has no effect until it is listed
// here.
QList<TOptionControl> MakeControls()
{
    QList<TOptionControl> t;
    // The names in the braces become function pointers, and auto can deduce a single type only
    // while all of them have the same signature.
    for (auto add : {AddGeneral, AddInterface, AddStartup, AddNetwork, AddFolderMenus, AddDirectories,
                     AddDragAndDrop, AddEncoding, AddCalendar, AddSending, AddDefaultServer, AddMessageFormat,
                     AddQuoting, AddStyleQuoted, AddReading, AddIndexColumns, AddMarks, AddPrivacy})
        add(t);
    return t;
}

} // namespace

// The number identifies a page and is what the rows give in Page; it is not the position in this
// list, where page 19, for one, comes second. Numbers have to stay unique, or rows of two pages
// would be mixed. Contacts and Advanced have no rows in the table above. The list is built once
// and lasts until the program ends, so the reference stays valid.
const QList<TOptionsPage>& OptionsPages()
{
    static const QList<TOptionsPage> pages = {
        {0, "General Options", 0},      {19, "Interface Options", 1}, {1, "Startup Options", 1},
        {2, "Network Settings", 1},     {17, "Folders Menus", 1},     {3, "Directories", 1},
        {4, "Drag and Drop Settings", 1}, {5, "Encoding Options", 1}, {31, "Calendar Options", 0},
        {32, "Work Hours", 1},          {7, "Sending Mail", 0},       {8, "Message Format", 1},
        {9, "Quoting Text", 1},         {10, "Style Quoted", 1},      {30, "Default Server", 1},
        {11, "Reading Mail", 0},        {13, "Index Columns", 1},     {14, "Marking Messages", 1},
        {15, "Contacts", 0},            {18, "Privacy and Security", 0}, {40, "Advanced", 0}};
    return pages;
}

// Finds a page by the beginning of its translated caption, regardless of case. With the English
// captions "cal" gives 31, Calendar Options, and "s" gives 1, since Startup Options is the first
// match in list order. An empty text matches the first page at once.
int OptionsPageOfCaption(const QString& text)
{
    const QString wanted = text.toLower();
    for (const TOptionsPage& page : OptionsPages())
        if (SorlaTr(page.Caption).toLower().startsWith(wanted))
            return page.Number;
    // No match ends on the first page, number 0, so the caller gets a page that exists but cannot
    // tell this case from a real match.
    return OptionsPages().first().Number;
}

// The table is made on the first call and shared from then on. Entries translated at that moment
// keep their language until the program ends. Lists that depend on the context are not fixed this
// way, since their rows hold a function, ItemsOf, in place of the entries.
const QList<TOptionControl>& OptionControls()
{
    static const QList<TOptionControl> controls = MakeControls();
    return controls;
}

// Looks a row up by its exact key, case included, from the start of the list. The pointer leads
// into the static list of OptionControls, so it stays valid and must not be deleted. Callers have
// to expect nullptr for a key that no row has.
const TOptionControl* FindOptionControl(const QString& key)
{
    for (const TOptionControl& control : OptionControls())
        if (QLatin1String(control.Key) == key)
            return &control;
    return nullptr;
}
