// The compose window's rules without widgets: what a new window takes from
// the program's settings, where the focus goes first, the header rows'
// visibility text and sizes, and the priority and format cycles.
#pragma once
#include "compose/CAddressLookup.h"
#include "compose/CCompose.h"
#include "shell/CSkin.h"

#include <QString>
#include <functional>

class ITextLists;
struct THistorySettings;
class TFrmMain;
class TMainSettings;

// The header rows as the visibility text orders them (the Newsgroup row is
// not part of it).
enum THeaderRow : int { hrFrom, hrTo, hrSubject, hrCc, hrBcc, hrReplyTo, hrUser, hrCount };

// A font of the settings: face, size, colour and style bits (1 bold,
// 2 italic, 4 underline).
struct TComposeFont {
    QString Name;
    int Size = 10;
    TColor Colour = 0;
    int Style = 0;
    bool OwnColour = false; // else the skin's text colour
};

// Skin colour slot n is the skin's named colour n - 42.
constexpr int kFirstSkinSlot = 42;

// The quote pane's remembered state ([Position] QuotePaneSize, QuotePaneSnap,
// QuoteInsertQuoted).
struct TQuotePaneState {
    int Size = 140;
    bool Snapped = true;
    bool InsertQuoted = true;
};
void ApplyQuotePaneState(const TQuotePaneState& state, TMainSettings& settings);

// What a new compose window starts from besides the model's settings.
struct TComposeWindowSettings {
    int Format = cfPlain;
    bool IncludeSignature = true;
    bool SignaturePane = false;
    bool QPOff = false;
    QString ShowHeaders = QStringLiteral("1111100");
    int SigHeight = 70;
    int QuotePaneSize = 140;
    bool QuotePaneSnap = true;
    bool InsertQuoted = true;
    bool MailToolbar = true;
    bool StyleToolbar = true;
    bool StatusBar = true;
    bool Ruler = false;
    bool LineNumbers = false;
    bool CourierCompatibility = false;
    bool SendWithAltN = false;
    int MaxLineLength = 0; // forced word wrap; 0 off
    int WrapAllAt = 80;    // the length "Enable Forced Word Wrap" sets
    bool LiveSpelling = true;
    QString QuoteChar = QStringLiteral(">");  // lines it begins are not spell-checked
    bool AutoComplete = true;
    bool BackColourSet = false;
    TColor BackColour = 0xFFFFFF;
    TComposeFont BodyFont;
    TComposeFont SigFont;
    bool UseSignatureFont = false;
    QString EmoticonsFolder;
    // The folders the dialogs start in (directory settings "BackImageFile",
    // "AttachFile", "SaveEditMessage"), each with a trailing "/".
    QString BackImageFolder;
    QString AttachFileFolder;
    QString SaveEditFolder;
    // Pasted pictures go here.
    QString CacheFolder;
    TLookupSettings Lookup;
    TSkin Skin;
    // The address history the lookup offers; none: books only.
    const ITextLists* TextLists = nullptr;
    // Auto-text: the shortcuts file, and [Program] ShortcutsEnabled and
    // ShortcutsChar as the program holds them when a word ends (none: off).
    QString ShortcutsFile;
    std::function<bool()> ShortcutsEnabled;
    std::function<QChar()> ShortcutsChar;
};

// "Use as Default Message Style": the body's look for new messages.
struct TDefaultMessageStyle {
    TColor BackCol = 0xFFFFFF;
    TColor MainCol = 0;
    QString MainFont;
    int MainSize = 10;
    int Format = cfPlain;
    int MainStyle = 0; // 1 bold, 2 italic, 4 underline at the caret
};
// Writes it into [Defaults]: the colours and fonts on, DefFormat off.
void ApplyDefaultMessageStyle(const TDefaultMessageStyle& style, TMainSettings& settings);

// The model's settings from the program's settings and folders.
TComposeSettings ComposeSettingsOf(const TFrmMain& main);
// The window's start values from the program's settings.
TComposeWindowSettings ComposeWindowSettingsOf(const TFrmMain& main);
// The address history's lookup, length and scrambling from the program's settings.
THistorySettings HistorySettingsOf(const TFrmMain& main);

// [Defaults]: FormatLast when DefFormat is on, else Format; anything but
// 0, 1 or 2 opens plain.
int StartFormat(bool defFormat, int formatLast, int format);
// The settings a closing composer hands back, written into the program's.
void ApplyClosingValues(const TComposeClosingValues& values, TMainSettings& settings);

// Seven "1"/"0" characters; a row is shown unless its character is "0".
QString NormalHeadersVisibility(const QString& text);

// Where the first activation puts the focus.
enum class TComposeFocus { Unchanged, To, Subject, Body };
struct TFocusState {
    quint8 AnswerKind = 0;
    bool News = false;
    bool ToEmpty = true;
    bool ToVisible = true;
    bool SubjectEmpty = true;
    bool SubjectVisible = true;
};
TComposeFocus FirstFocus(const TFocusState& state);

// Ctrl+Tab in the body: To when shown, else the first shown of Subject, CC,
// BCC, Reply-To and User; From only when none of these is shown. -1: none.
int FirstHeaderFocus(const QString& visibility);
// Shift+Tab in the body: the last shown row, User first, From last.
int LastHeaderFocus(const QString& visibility);

// A recipient field's height: 20 pixels a line, one to three lines.
int RecipientMemoHeight(int lines, bool extraLine);

// The Priority button's cycle (low, normal, high, low) and the Format
// button's (plain, styled, both, plain).
TmsPriority NextPriority(TmsPriority priority);
int NextFormat(int format);
QString PriorityCaption(TmsPriority priority);
QString FormatCaption(int format);

// The files of the selected attachment entries for a drag to the desktop: a
// caption without a folder is a file of the attachments folder. None when a
// part of a loaded message is among them: such a selection is not dragged.
QStringList DraggedAttachmentFiles(const QList<TAttachEntry>& selected, const QString& attachFolder);
// The status text after such a drag, by what the drop did.
QString AttachmentDragText(Qt::DropAction result);
