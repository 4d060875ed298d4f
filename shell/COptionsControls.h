// The options dialog as data: its pages in tree order and every control with
// the setting it shows and writes. The dialog builds its widgets from these
// rows; TOptionsState holds what they show.
#pragma once
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TMainSettings;

// The pages in tree order; a level-1 page is a child of the page above.
struct TOptionsPage {
    int Number;
    const char* Caption;
    int Level;
};
const QList<TOptionsPage>& OptionsPages();
// Page numbers of the pages with their own windows.
constexpr int kContactsPage = 15;
constexpr int kPrivacyPage = 18;
constexpr int kAdvancedPage = 40;
constexpr int kIndexColumnsPage = 13;
// The page shown when no caller chose one.
constexpr int kQuotingPage = 9;
// InitPanel: the first page whose caption begins with the text (both
// lower-cased), else the first page.
int OptionsPageOfCaption(const QString& text);

// What a control is; its value in TOptionsState by kind: Check, Group and
// RunNumber bool or int as named; Choice (radio buttons) and List the index
// (-1 none); Number, Slider and Colour an int; the rest a text.
enum class TOptionKind {
    Check,   // bool
    Group,   // a group box with a check box: bool; its rows are enabled with it
    Box,     // a group box without check box
    Choice,  // radio buttons, one per item: index
    List,    // fixed drop-down list: index, -1 for none
    NameList, // fixed drop-down list whose entry text is the value
    EditList, // drop-down with typed text: text
    Number,  // spin box: int
    Text,    // edit: text
    Password, // masked edit: text
    Lines,   // memo: text, lines joined by "\n"
    Colour,  // colour button: TColor
    Slider,  // int
    Folder,  // folder edit with a chooser button: text
    File,    // file edit with a chooser button: text
    Mailbox, // folder of the program, chosen with the folder picker: text
};

// What the dialog knows besides the settings.
struct TOptionsContext {
    QString DataFolder;
    QString BaseDataFolder;
    QStringList UserNames;     // "<default user>" and the profiles
    QStringList DialUpEntries; // empty without dial-up
    QStringList CharsetNames;
    QStringList FontNames;
    QStringList SmtpHistory;
    // The column-order code the message list shows, when it shows no
    // folder's own layout; else empty and the stored code counts.
    QString ListColumnOrder;
    int ListMainColumns = 9;
    // The frame's "&Switch to Backed Up Folders..." is disabled.
    bool ShowingBackedUpFolders = false;
    QLocale Locale;
    // The controller's run-time calendar values (not in the settings file).
    int CalendarFileRefreshSeconds = 10;
    int OnlineCalendarRefreshMinutes = 60;
    int PublishPastDays = 0;
    int PublishFutureDays = 0;
};

struct TOptionControl {
    const char* Key; // unique; the widget's object name
    int Page;
    TOptionKind Kind;
    const char* Caption;
    const char* Group = ""; // key of the group box it sits in
    QStringList Items;      // fixed entries of lists, radio captions; a file's filter
    int Min = 0;
    int Max = 0;
    // The entries of a list that depends on the context.
    std::function<QStringList(const TOptionsContext&)> ItemsOf;
    std::function<QVariant(const TMainSettings&, const TOptionsContext&)> Load;
    // Null: the row is written by a rule of its own (TOptionsState::Save).
    std::function<void(const QVariant&, TMainSettings&)> Save;
};
const QList<TOptionControl>& OptionControls();
const TOptionControl* FindOptionControl(const QString& key);
