/*
 * Chooses help tips by control name and lays them out for display. A tip is one string,
 * "Title|text", and the functions that format it split it at the first bar. GetHelpFlyTextFor
 * searches three constant tables in a fixed order; its text, or DefaultHelpFlyText when it finds
 * none, has the form LayOutHelpFly takes for the floating window. HelpPopupLines makes an HTML
 * page from the same form. The web address functions at the end stand apart from this, and no
 * function here keeps state.
 */
#include "shell/CHelpTexts.h"

namespace {

// A table row. Names are compared whole and with case, and the list is not trimmed, so no space
// may follow a comma.
struct TPlaceTip {
    const char* names; // one name or several separated by ","
    const char* text;
};

// Tips for named controls, looked up on the control itself first.
const TPlaceTip kControlTips[] = {
    {"pb1,pb2,pb3,pb4,pb5,pb6",
     "Sidebar Section|Click once to expand Sidebar Sections; click and drag to re-arrange them. Right click for "
     "additional options, or use Customize window."},
};

// Tips for places: the first parent (or the control) that is one of them.
const TPlaceTip kPlaceTips[] = {
    {"TFrmMonth,FrmMonth",
     "Calendar Sidebar|Check your calendar quickly by clicking on any date for summary regardless of your current "
     "view. Double click date to open Calendar on that day."},
    {"TFrmNotes,FrmNotes", "Notes Sidebar|Right-click to create a new Note; notes will remain open until you close them."},
    {"TFrmDiaries,FrmDiaries",
     "Diaries Sidebar|Right-click to create a new Diary Entry; entries will remain open until you close them."},
    {"TFrmShortcuts,FrmShortcuts",
     "Shortcuts Sidebar|Drag and drop folders from Folders Sidebar to create shortcuts to your frequently used "
     "folders."},
    {"TFrmMailboxes,FrmMailboxes",
     "Folders Sidebar|Your local and online folders, right-click to create new folders or drag and drop to "
     "re-arrange them. To drag one folder under another first create at least one sub-folder on the parent."},
    {"TfrmAddress,frmAddress",
     "Contacts Sidebar|Shows your default address book (can be changed in Contacts folder). Right-click to change "
     "view detail and sorting preferences. Hold Ctrl when moving to copy items, and Shift to create links."},
    {"ToolbarM",
     "Application Toolbar|Use to access frequently needed functions. Right-click and choose Customize to modify "
     "what buttons are present."},
    {"PnlFilter",
     "Focus Box|Use to selectively display information like emails on specific topics, or contacts from a specific "
     "company. Just start typing to Focus the current folder."},
    {"PnlTabBar1,PnlPC", "Folder Tabs|Keep your frequently used folders here. Right-click to pin any folder for quick access."},
    {"TFrmIndex,FrmIndex",
     "Folder Index|Displays index of messages, change orientation via Customize window. Access further options like "
     "Threading via right-click menu."},
};

// Buttons of the message window, then the window itself.
const TPlaceTip kMessageWindowTips[] = {
    {"BtnDownloadImagesOnce",
     "Download Message Images Once|This button will download any external images for the current message only. "
     "Keep in mind that doing this may expose you to the message sender."},
    {"BtnJunk", "File As Junk|Classify the current message as junk and move it to Junk Mail folder."},
    {"BtnGood", "Classify As Good|Classify the current message as good (not junk)."},
    {"BtnAddA", "Add Appointment|Create a new appointment from the current message."},
    {"BtnAddT", "Add Task|Create a new task from the current message."},
    {"BtnFilterPopup",
     "Message Options|Press this button for further viewing options and to search the current message for text."},
    {"BtnShowHeaders",
     "Toggle Headers|Use to cycle through headers in the current message: no headers, short headers or full "
     "headers."},
    {"BtnMonoFont", "Monospaced Text|Toggle message display to use monospaced font, as defined in Customize window."},
    {"BtnDownloadImages",
     "Block Images|Toggles whether message images will be downloaded in general, for this or future messages. Keep "
     "in mind that doing this may expose you to the message sender."},
    {"BtnSanitize",
     "Sanitize HTML|Sanitizes message display by filtering out potentially dangerous HTML tags. It does not modify "
     "the message in the folder, just the way it is displayed."},
    {"BtnStripHTML",
     "Ignore HTML|Removes all HTML formatting from the message display. It does not modify the message in the "
     "folder, just the way it is displayed."},
    {"TFrmMsg,FrmMsg",
     "Preview Pane|Shows message securely and quickly. Toggle with F10, change orientation to full length via "
     "Customize window."},
};

// Splitting the list rather than searching it as text keeps "pb1" from matching a control called
// "pb10".
bool Matches(const TPlaceTip& tip, const QString& name)
{
    return QString::fromLatin1(tip.names).split(QLatin1Char(',')).contains(name);
}

// Taking the array by reference lets N be deduced, so rows can be added without a count to update.
// The first fitting row wins, and an empty result means no row fits, so no row may have an empty
// text.
template <size_t N>
QString TipOf(const TPlaceTip (&tips)[N], const QString& name)
{
    for (const TPlaceTip& tip : tips)
        if (Matches(tip, name))
            return QString::fromLatin1(tip.text);
    return {};
}

} // namespace

namespace HelpTexts {

QString GetHelpFlyTextFor(const QStringList& names)
{
    // names.first() below needs at least one entry.
    if (names.isEmpty())
        return {};
    if (const QString tip = TipOf(kControlTips, names.first()); !tip.isEmpty())
        return tip;
    // The names form the outer loop, so the nearest parent decides and not the table order: for
    // "x", "PnlFilter", "TFrmIndex" the tip is the Focus Box one.
    for (const QString& name : names)
        if (const QString tip = TipOf(kPlaceTips, name); !tip.isEmpty())
            return tip;
    // Reached only when none of the names is in kPlaceTips. "BtnJunk" inside "TFrmMsg" gives the
    // junk tip, but with "TFrmIndex" further up the list the Folder Index tip has already been
    // returned.
    for (const QString& name : names)
        if (const QString tip = TipOf(kMessageWindowTips, name); !tip.isEmpty())
            return tip;
    return {};
}

QString DefaultHelpFlyText(const QString& productName)
{
    return productName + QStringLiteral(" Help On The Fly|Roll your mouse for help tips.");
}

QString QuickTipText(const QString& name)
{
    if (name != QLatin1String("focus"))
        return {};
    return QStringLiteral(
        "Focus Box|Use the Focus Box to selectively display information like emails on specific topics, or contacts "
        "from a specific company.\nJust start typing and the current folder shows only what matches.\nType / followed "
        "by a command for quick commands.");
}

// "T|a\nb" becomes five entries: the opening tags, the enlarged title, "a<p>", "b" and the closing
// line.
QStringList HelpPopupLines(const QString& text)
{
    // Only the first bar separates; later ones stay in the body.
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {text};
    QStringList lines = {QStringLiteral("<html><body>"),
                         QStringLiteral("<font style=\"font-size: 150%;\">") + text.left(bar) +
                             QStringLiteral("</font><p>")};
    QString rest = text.mid(bar + 1);
    // Done before the split, otherwise each line of a text with Windows line ends would keep a
    // trailing carriage return.
    rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList body = rest.split(QLatin1Char('\n'));
    // The paragraph tag goes between lines, so the last one gets none.
    for (qsizetype i = 0; i < body.size(); ++i)
        lines << (i + 1 < body.size() ? body[i] + QStringLiteral("<p>") : body[i]);
    lines << QStringLiteral("&loz;</body></html>");
    return lines;
}

QStringList WrapWords(const QString& text, int width)
{
    QStringList lines;
    // Each line break starts a new output line, so an empty paragraph gives an empty line, and an
    // empty text gives one empty line.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The 1 is the joining space. At width 10, "abcd efghi" fits with 4 + 1 + 5 = 10,
            // while "abcd efghij" needs 11 and breaks. The isEmpty test avoids an empty line
            // before a word that is itself wider than the width.
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        lines << line;
    }
    return lines;
}

THelpFlyText LayOutHelpFly(const QString& text, bool general)
{
    THelpFlyText result;
    QString body = text;
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    // "T|text" gives the title " T" and the body "text". A leading bar is dropped and leaves no
    // title; without a bar the whole text is the body.
    if (bar > 0) {
        result.Title = QStringLiteral(" ") + text.left(bar);
        body = text.mid(bar + 1);
    } else if (bar == 0) {
        body = text.mid(1);
    }
    result.TitleBold = !general;
    result.ShowCheckBox = general;
    result.Lines = WrapWords(body, general ? 38 : 46);
    // The indent is added after wrapping, because WrapWords skips empty parts and would swallow
    // leading spaces. It also makes the final lines longer than 38 characters.
    if (general)
        for (QString& line : result.Lines)
            line.prepend(QStringLiteral("       "));
    return result;
}

// Note the order: value goes into b and name into proc. For version "2.5A", an empty name and
// value "7" the result is "?version=25A&b=7&prod=13&proc=0".
QString GetURLParameters(const QString& version, const QString& name, const QString& value)
{
    QString digits;
    // Dots and other characters are dropped, as is every letter but a capital A.
    for (const QChar c : version)
        if (c.isDigit() || c == QLatin1Char('A'))
            digits += c;
    return QStringLiteral("?version=") + digits + QStringLiteral("&b=") +
           (value.isEmpty() ? QStringLiteral("0") : value) + QStringLiteral("&prod=13&proc=") +
           (name.isEmpty() ? QStringLiteral("0") : name);
}

QString ProductPageAddress() { return QStringLiteral("https://sorla.example.org/product"); }

QString GetURL(const QString& version, const QString& name, const QString& value)
{
    // The parameters bring their own "?", so the page address must not contain a query.
    return ProductPageAddress() + GetURLParameters(version, name, value);
}

} // namespace HelpTexts
