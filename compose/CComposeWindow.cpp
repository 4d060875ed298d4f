/*
 * Translates between the program's settings and the compose window, and holds the window's small
 * decisions as functions without widgets. The first two functions gather settings for a new
 * composer, and the Apply functions write back what the user changed, leaving out values marked as
 * unset. Focus, row visibility, captions and drag files are worked out from plain arguments, so
 * they can be called without a window. The visibility text from NormalHeadersVisibility is what
 * the header focus functions expect.
 */
#include "compose/CComposeWindow.h"

#include "compose/CEmailHistory.h"
#include "foundation/CPositionSettings.h"
#include "shell/CMainSettings.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"

#include <QDir>

// Copies the values as they are at the call, so a new field needs a line here to reach the model.
// InsertQuoted comes from the Position group, where ApplyQuotePaneState stores it.
TComposeSettings ComposeSettingsOf(const TFrmMain& main)
{
    const TMainSettings& s = main.Settings;
    TComposeSettings c;
    c.CharSet = s.Program.CharSet;
    c.QPHeaders = s.Program.QPHeaders;
    c.ConfirmEmptySubject = s.Program.ConfirmEmptySubject;
    c.SpellCheck = s.Program.SpellCheck;
    c.AskSpell = s.Program.AskSpell;
    c.SpellProceed = s.Program.SpellProceed;
    c.SMTPThreshold = s.Program.SMTPThreshold;
    c.EncodeAttOut = s.Program.EncodeAttOut;
    c.ErrorsToFront = s.Program.ErrorsToFront;
    c.ConfirmClose = s.Program.ConfirmClose;
    c.CursorBelow = s.Message.CursorBelow;
    c.ColourQuoted = s.Program.ColourQuoted;
    c.InsertQuoted = s.Position.QuoteInsertQuoted;
    c.Reflow = s.Message.Reflow;
    c.WrapAt = s.Message.WrapAt;
    c.QuoteWrap = s.Message.QuoteWrap;
    c.DebugLog = main.DebugLog;
    c.XMailer = XMailerText();
    c.DataFolder = main.DataFolder;
    c.MailFolder = main.MailFolder;
    c.AttachFolder = main.AttachFolder;
    c.TemplatesFolder = main.TemplatesFolder;
    c.SignaturesFolder = main.SignaturesFolder;
    c.TempFolder = main.TempFolder;
    c.DebugLogFile = main.DebugLogFile;
    return c;
}

namespace {

// Uses the user's own body font when FontBody is on, else the program's message font with
// OwnColour false, so that the 0 is not taken as black.
TComposeFont BodyFontOf(const TMainSettings& s)
{
    // The mask keeps the bold, italic and underline bits: a stored 13 gives 5, bold and underline.
    if (s.Defaults.FontBody)
        return {s.Defaults.MainFont, s.Defaults.MainSize_3, s.Defaults.MainCol, s.Defaults.MainStyle & 7, true};
    return {s.Program.MessageFont, s.Program.MessageFontSize, 0, 0, false};
}

// Works like BodyFontOf but on its own switch. With FontSig off it falls back to the program's
// message font, not to the user's body font.
TComposeFont SigFontOf(const TMainSettings& s)
{
    if (s.Defaults.FontSig)
        return {s.Defaults.SigFont, s.Defaults.SigSize_3, s.Defaults.SigCol, s.Defaults.SigStyle & 7, true};
    return {s.Program.MessageFont, s.Program.MessageFontSize, 0, 0, false};
}

} // namespace

// Gathers the start values, bringing doubtful ones into range on the way. The result is not
// self-contained: its shortcut functions point back to main, which must outlive every copy of it.
TComposeWindowSettings ComposeWindowSettingsOf(const TFrmMain& main)
{
    const TMainSettings& s = main.Settings;
    TComposeWindowSettings w;
    w.Format = StartFormat(s.Defaults.DefFormat, s.Defaults.FormatLast, s.Defaults.Format);
    // With DefSig on, the choice of the last closed composer counts, else the fixed default.
    w.IncludeSignature = s.Defaults.DefSig ? s.Defaults.SigLast : s.Defaults.DefSigOn;
    w.SignaturePane = s.Program.UseSignaturePane;
    w.QPOff = s.Program.QPOff;
    w.ShowHeaders = NormalHeadersVisibility(s.Mail.ComposeShowHeaders);
    w.SigHeight = qMax(10, s.Position.SigHeight);
    w.QuotePaneSize = s.Position.QuotePaneSize;
    w.QuotePaneSnap = s.Position.QuotePaneSnap;
    w.InsertQuoted = s.Position.QuoteInsertQuoted;
    w.MailToolbar = s.Position.Toolbar1;
    w.StyleToolbar = s.Position.Toolbar2;
    w.StatusBar = s.Position.StatusBar;
    w.Ruler = s.Program.ComposeRuler;
    w.LineNumbers = s.Program.ComposeLineNumbers;
    w.CourierCompatibility = s.Program.CourierCompatibility;
    w.SendWithAltN = s.Program.SendWithAltN;
    // 0 means no forced wrap, so both the switch and a positive length are needed. With WrapAll
    // off and a length of 72 this is 0, while WrapAllAt below keeps 72 for when the user turns
    // wrapping on; a length of 0 or less becomes 80 there.
    w.MaxLineLength = s.Message.WrapAll && s.Message.WrapAllAt > 0 ? s.Message.WrapAllAt : 0;
    w.WrapAllAt = s.Message.WrapAllAt > 0 ? s.Message.WrapAllAt : 80;
    w.LiveSpelling = s.Message.Spell;
    w.QuoteChar = s.Message.QuoteChar;
    w.AutoComplete = s.Message.AutoCompletePopup;
    w.BackColourSet = s.Defaults.BackColour;
    w.BackColour = s.Defaults.BackCol;
    w.BodyFont = BodyFontOf(s);
    w.SigFont = SigFontOf(s);
    w.UseSignatureFont = s.Defaults.FontSig;
    w.EmoticonsFolder = main.EmoticonsFolder;
    // Falls back to the given folder when there is no position file to read from.
    const auto folder = [&main](const char* name, const QString& fallback) {
        TIniFile32* positions = main.PositionFile();
        return positions ? ReadDirectorySetting(*positions, QLatin1String(name), fallback) : fallback;
    };
    w.BackImageFolder = folder("BackImageFile", main.AttachFolder);
    w.AttachFileFolder = folder("AttachFile", main.AttachFolder);
    w.SaveEditFolder = folder("SaveEditMessage", main.MailFolder);
    w.Skin.Assign(s.Skin);
    w.Lookup = {s.Message.AutoCompletePopup, s.Program.ContactLookupFields, s.Program.HistoryLookup};
    w.TextLists = main.Services().TextLists;
    w.ShortcutsFile = main.DataFolder + QStringLiteral("shortcuts.ini");
    w.CacheFolder = main.CacheFolder;
    // The functions below run after this one has returned, so they capture this pointer by value
    // and not the local s. They read the settings at each call and so follow later changes.
    const TFrmMain* program = &main;
    w.ShortcutsEnabled = [program] { return program->Settings.Program.ShortcutsEnabled; };
    // An empty setting is taken as a blank.
    w.ShortcutsChar = [program] {
        // Only the first character counts, and front() needs a text that is not empty.
        const QString& trigger = program->Settings.Program.ShortcutsChar;
        return trigger.isEmpty() ? QChar(u' ') : trigger.front();
    };
    return w;
}

int StartFormat(bool defFormat, int formatLast, int format)
{
    const int chosen = defFormat ? formatLast : format;
    return chosen == cfStyled || chosen == cfBoth ? chosen : cfPlain;
}

// Negative numbers and an empty visibility text mean "not changed" and leave the stored setting
// alone. WrapAll has three states: below 0 keep, 1 on, any other value off.
void ApplyClosingValues(const TComposeClosingValues& values, TMainSettings& settings)
{
    settings.Defaults.SigLast = values.SigLast;
    settings.Program.UseSignaturePane = values.UseSignaturePane;
    if (values.FormatLast >= 0)
        settings.Defaults.FormatLast = values.FormatLast;
    if (!values.ComposeShowHeaders.isEmpty())
        settings.Mail.ComposeShowHeaders = values.ComposeShowHeaders;
    if (values.WrapAll >= 0)
        settings.Message.WrapAll = values.WrapAll == 1;
}

// DefFormat is switched off because StartFormat would otherwise use the last format and ignore the
// one stored here.
void ApplyDefaultMessageStyle(const TDefaultMessageStyle& style, TMainSettings& settings)
{
    TDefaultsSettings& d = settings.Defaults;
    d.BackColour = true;
    d.FontBody = true;
    d.FontSig = true;
    d.BackCol = style.BackCol;
    d.MainCol = style.MainCol;
    d.MainFont = style.MainFont;
    d.MainSize_3 = style.MainSize;
    d.Format = style.Format == cfBoth ? 2 : style.Format == cfStyled ? 1 : 0;
    d.DefFormat = false;
    d.MainStyle = style.MainStyle;
}

// A size of 0 or less is no usable measure, so the stored size stays; the two switches are always
// taken over.
void ApplyQuotePaneState(const TQuotePaneState& state, TMainSettings& settings)
{
    if (state.Size > 0)
        settings.Position.QuotePaneSize = state.Size;
    settings.Position.QuotePaneSnap = state.Snapped;
    settings.Position.QuoteInsertQuoted = state.InsertQuoted;
}

// Brings any text to exactly hrCount characters. "1x0" gives "1100000": characters other than "0"
// count as shown, rows beyond the text are hidden, and surplus characters are dropped.
QString NormalHeadersVisibility(const QString& text)
{
    QString flags;
    for (int row = 0; row < hrCount; ++row)
        flags += row < text.size() && text.at(row) != u'0' ? u'1' : u'0';
    return flags;
}

// Chooses the first field that still needs input for the kind of answer. For kind 0 with To filled
// and the subject empty but its row hidden, the result is the body. Kind 5 goes to To even when it
// is filled, and kinds without a case, such as 2, leave the focus where it is.
TComposeFocus FirstFocus(const TFocusState& s)
{
    const bool toFree = s.ToEmpty && s.ToVisible;
    switch (s.AnswerKind) {
    case 0:
        if (s.News)
            return TComposeFocus::Subject;
        if (toFree)
            return TComposeFocus::To;
        return s.SubjectEmpty && s.SubjectVisible ? TComposeFocus::Subject : TComposeFocus::Body;
    case 1: return TComposeFocus::Body;
    case 3:
    case 4: return toFree ? TComposeFocus::To : TComposeFocus::Body;
    case 5: return TComposeFocus::To;
    case 7:
        if (toFree)
            return TComposeFocus::To;
        return s.SubjectEmpty ? TComposeFocus::Subject : TComposeFocus::Body;
    default: return TComposeFocus::Unchanged;
    }
}

namespace {

// Only "1" counts as shown, and a row past the end of the text is hidden, so short texts are no
// problem.
bool Shown(const QString& visibility, int row)
{
    return row < visibility.size() && visibility.at(row) == u'1';
}

// Goes by the order of the given list, not by the order of the rows.
int FirstShown(const QString& visibility, std::initializer_list<int> rows)
{
    for (int row : rows)
        if (Shown(visibility, row))
            return row;
    return -1;
}

} // namespace

// With "1010000" From and Subject are shown, and the result is Subject, since From is asked last.
int FirstHeaderFocus(const QString& visibility)
{
    return FirstShown(visibility, {hrTo, hrSubject, hrCc, hrBcc, hrReplyTo, hrUser, hrFrom});
}

// With "1111100" User and Reply-To are hidden, so the result is BCC.
int LastHeaderFocus(const QString& visibility)
{
    return FirstShown(visibility, {hrUser, hrReplyTo, hrBcc, hrCc, hrSubject, hrTo, hrFrom});
}

// No lines give 20, two lines with the extra one give 60, and five lines are held at 60 as well.
int RecipientMemoHeight(int lines, bool extraLine)
{
    return 20 * std::clamp(lines + (extraLine ? 1 : 0), 1, 3);
}

// Whatever is neither low nor normal goes to low, which closes the cycle after high.
TmsPriority NextPriority(TmsPriority priority)
{
    return priority == ptLow ? ptNormal : priority == ptNormal ? ptHigh : ptLow;
}

// An unknown format goes to plain, so the cycle recovers from any value.
int NextFormat(int format)
{
    return format == cfPlain ? cfStyled : format == cfStyled ? cfBoth : cfPlain;
}

// The priority is the index into the table, so the words must stay in the order of the enum's
// values, starting at 0.
QString PriorityCaption(TmsPriority priority)
{
    static const char* const words[] = {"Low", "Normal", "High"};
    return QString::fromLatin1(words[priority]);
}

QString FormatCaption(int format)
{
    return format == cfStyled ? QStringLiteral("Styled") : format == cfBoth ? QStringLiteral("P and S")
                                                                           : QStringLiteral("Plain");
}

// One entry with a Part empties the whole result, including files already collected, so a mixed
// selection is not dragged in part.
QStringList DraggedAttachmentFiles(const QList<TAttachEntry>& selected, const QString& attachFolder)
{
    QStringList files;
    for (const TAttachEntry& entry : selected) {
        if (entry.Part)
            return {};
        // A backslash counts as a folder separator too. The folder and caption are joined as they
        // are, so attachFolder must end in "/": "/att/" and "x.txt" give "/att/x.txt".
        const bool bare = !entry.Caption.contains(u'/') && !entry.Caption.contains(u'\\');
        files << (bare ? attachFolder + entry.Caption : entry.Caption);
    }
    return files;
}

QString AttachmentDragText(Qt::DropAction result)
{
    switch (result) {
    case Qt::CopyAction: return QStringLiteral("Attachment copied");
    case Qt::MoveAction: return QStringLiteral("Attachment moved");
    case Qt::LinkAction: return QStringLiteral("Attachment linked");
    default: return QStringLiteral("Drop was cancelled");
    }
}

// The values are handed over by position, so their order must follow that of THistorySettings.
THistorySettings HistorySettingsOf(const TFrmMain& main)
{
    const TProgramSettings& p = main.Settings.Program;
    return THistorySettings{p.HistoryLookup, p.EmailHistoryMax, p.EmailHistoryEnc};
}
