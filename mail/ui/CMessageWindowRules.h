// The message window's decisions that need no window: what a message shows
// first (nothing, a download placeholder, the enciphered notice, "Opening the
// message..."), the attachment rows and the attachments pane's size.
#pragma once
#include "foundation/FtwColors.h"

#include <QByteArrayList>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class TIndexItem;
class TmsAttItem;
class TmsCustomMessage;
class TmsMessage;
struct TMarksSettings;

// The first page a message gets before (or instead of) its document.
enum class TFirstPage {
    None,        // the document comes at once
    Empty,       // "No message selected."
    Busy,        // not downloaded, the account is busy: an empty placeholder and one retry
    Downloading, // "Message is downloading..."
    Enciphered,  // the notice with the password link
    Opening,     // "Opening the message..." until the document arrives
};

inline const QString kNoMessageSelected = QStringLiteral("No message selected.");
inline const QString kMessageDownloading = QStringLiteral("Message is downloading...");
inline const QString kOpeningMessage = QStringLiteral("Opening the message...");
inline const QString kAttachedFileMissing = QStringLiteral("Attached file moved or deleted");

// Bodies longer than this many characters open behind "Opening the message...".
inline constexpr int kQuickBodyLength = 20000;
// The attachments pane is never restored wider (or higher) than this.
inline constexpr int kMaxAttachPaneSize = 200;
// The account-busy placeholder asks again once after this long.
inline constexpr int kAccountBusyRetryMs = 2000;
// Redisplays asked for in quick succession wait this long and come as one.
inline constexpr int kRewriteDelayMs = 1000;

bool IsEmptyMessage(const TmsCustomMessage& message);
// "X-Encrypted-By" names this program (in any letter case).
bool IsEncipheredMessage(const TmsCustomMessage& message);
int BodyLength(const TmsCustomMessage& message);
TFirstPage FirstPageOf(const TmsCustomMessage& message);
// The text a notice page shows; the enciphered notice is HTML of its own.
QString FirstPageText(TFirstPage page);
// A whole notice page: one centred paragraph, grey for the quiet notices.
QString NoticePageHtml(TFirstPage page);

// ListScriptsOnly: the names whose extension is ".tav", in any case.
QStringList ListScriptsOnly(const QStringList& names);

// The cipher keeps at most this many characters of a password.
inline constexpr int kMaxCipherPassword = 12;

// DecryptMessage's outcome for the body of an enciphered message.
enum class TDecipher {
    WrongPassword, // the notice stays
    Damaged,       // the right password, but the text does not open: the error page
    Opened,
};
// The password check (the body's first 32 characters) tells a wrong
// password from damage; a body whose check was made under another data
// folder still opens with the right password.
TDecipher DecipherBody(const QByteArrayList& cipherBody, const QString& password, QByteArray& text);
// The substitute message of a body that does not open: "Decryption Error".
QByteArray DecryptionErrorMessage();
// A deciphered message's list row: the To column (when From is empty), size,
// priority folded to 1, 3 or 5, and its mark.
void UpdateDecipheredItem(TIndexItem& item, const TmsMessage& message);
// A window showing the entry shown follows a change told of the changed one:
// the same entry, or a link standing for the other.
bool ShowsEntry(const TIndexItem* shown, const TIndexItem* changed);

int CappedAttachPaneSize(int size);

// One row of the attachments pane.
struct TAttachmentRow {
    QString Name;     // the file name shown (no folders)
    QString Path;     // a stored file's path; empty for a part of the message
    TmsAttItem* Part = nullptr;
    qint64 Size = 0;
    bool Missing = false; // a stored file that was moved or deleted
    QString SizeText;     // "12 KB", or kAttachedFileMissing
};
// The stored files (X-Tavo-Attachment), then the parts in order. A stored
// file missing at its path is looked for in the attachments folder; its name
// shows with its folder only when that is another folder.
QList<TAttachmentRow> AttachmentRows(const TmsCustomMessage& message, const QString& attachFolder);
// Whether the attached scripts' strip shows: a ".tav" file among the rows.
bool HasAttachedScripts(const QList<TAttachmentRow>& rows);

// A calendar entry made from a message ("New Appointment...", "New Task...").
struct TCalendarEntryText {
    QString Subject, Notes, Contact;
};
// From the message window: the notes are the page's selection, else the body
// as text cut to 400 characters.
TCalendarEntryText CalendarEntryOfMessage(TmsMessage& message, const QString& selection);
// From a list row: its subject, preview text and sender.
TCalendarEntryText CalendarEntryOfItem(const TIndexItem& item);

// A row of the follow-up strip: "Followup message sent" and the internal
// command a double click runs ("perform/openmessage/<folder>/<key>").
struct TFollowupRow {
    QString Text, Command;
};
// The rows of the lines FindRepliesToMessage gives (a code digit, the
// folder, "/", the key): drafts and queued ones open for editing, sent ones
// in the preview; rows after the first carry their number.
QList<TFollowupRow> FollowupRows(const QStringList& replies);

// The status text after attachment files were dragged out.
QString DropResultText(Qt::DropAction result);

// The header bar's address: the first recipient of an outgoing message ("-"
// without one), the feed account of a feed item, else the sender; "Name <address>".
QString HeaderBarAddress(const TmsMessage& message, bool feedItem);
// The word before that address: "to" for an outgoing message, else "from".
QString HeaderBarAddressWord(const TmsCustomMessage& message);
// What the address label shows of that text: the name, or the bare address
// when there is no name.
QString HeaderBarAddressLabel(const QString& address);
// The address the header bar's address menu works on: the first recipient of
// an outgoing message (none: empty), else the sender; "name <address>".
QString HeaderMenuAddress(const TmsMessage& message);
// "Status" holds S (sent) or Q (queued).
bool IsOutgoingMessage(const TmsCustomMessage& message);
// The subject cut to 80, 76, ... 12 characters: the longest whose bar fits
// (fits answers for a candidate text).
QString FittedSubject(const QString& subject, const std::function<bool(const QString&)>& fits);

// The header bar's colour: the mark's colour half white for a marked item,
// else the tag colour half white for a tagged one, else the plain colour.
TColor HeaderBarColour(int mark, bool tagged, const TMarksSettings& marks, TColor plain, TColor tag);

// The viewer's selection as the clipboard gets it: line ends at either end
// removed (inner ones and other blanks stay), non-breaking spaces as blanks.
QString CopyTextOfSelection(const QString& selection);

// F11 in a separate window: as high as the work area from its top, then back.
struct TZoomState {
    bool Zoomed = false;
    int SavedTop = 0;
    int SavedHeight = 0;
};
// The window's new top and height.
QPair<int, int> ToggleWindowZoom(TZoomState& state, int top, int height, int areaTop, int areaHeight);

// "View In Browser...": the page written for the outside browser. An HTML
// message is its body lines; any other text is escaped inside <pre> (UTF-8),
// so that text that merely looks like markup stays text.
QByteArray BrowserPageOf(TmsCustomMessage& message);
