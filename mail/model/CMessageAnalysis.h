// Questions about a parsed message (is it HTML, what is attached, which text
// is shown), the stored-attachment references of the store, the cleaning of
// internal headers before a message leaves, and the small file-name, subject
// and address routines the windows use beside them.
#pragma once
#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TmsAttItem;
class TmsCustomMessage;
class TmsMailAddress;
class TWorkerThread;

// --- Message questions ---

bool IsHtmlMessage(TmsCustomMessage& message);
// Parts, or "X-Tavo-Attachment" references.
bool HasAttachments(TmsCustomMessage& message);
// As HasAttachments, but embedded pictures and alternative bodies are no files.
bool HasFileAttachments(TmsCustomMessage& message);
// The text to show and whether it is HTML.
void GetDisplayBody(TmsCustomMessage& message, QByteArrayList& lines, bool& isHtml);

// --- Stored-attachment references ---

// One "X-Tavo-Attachment" line per path; a path holding a comma is quoted. A
// file kept under another name than it came with (a second "chart.png" kept
// as "chart1.png") also gets an "X-Tavo-Attachment-Name" line pairing the
// two: cameAs maps kept file names to the names they came with.
void AddAttachmentHeaders(TmsCustomMessage& message, const QStringList& paths,
                          const QHash<QString, QString>& cameAs = {});
void RemoveAttachmentHeaders(TmsCustomMessage& message);
// The paths of the "X-Tavo-Attachment" lines, quotes removed. Old trailing
// "attachment converted:" body lines are not references here: only the import
// repair turns them into headers.
QStringList GetStoredAttachmentList(const TmsCustomMessage& message);

// A name of GetAttachmentList: a stored file (Item null) or a part.
struct TAttachmentName {
    QString Name;
    TmsAttItem* Item = nullptr;
    QString CameAs; // a stored file: the file name it came with
};
// The stored files, then the FileName of every part in order.
QList<TAttachmentName> GetAttachmentList(const TmsCustomMessage& message);

// Whether a stored reference may be followed: its canonical path (links
// resolved) lies inside the canonical attachments folder.
bool IsInsideAttachmentFolder(const QString& path, const QString& attachmentsFolder);

// Turns the references into parts before a stored message is sent. A file
// that is missing or lies outside the attachments folder is skipped (and
// logged); the answer lists the skipped paths.
QStringList LoadStoredAttachments(TmsCustomMessage& message, const QString& attachmentsFolder);

// --- Before a message leaves ---

void StripInternalHeaders(TmsCustomMessage& message);
// The headers that name local paths (stored files, style sheets, where an
// import came from), which StripInternalHeaders also removes; and whether
// header lines hold one (X-Tavo-Attachment-Name goes with X-Tavo-Attachment).
void StripLocalPathHeaders(TmsCustomMessage& message);
bool HasLocalPathHeaders(const QByteArrayList& headers);
// A stored message as it leaves the system whole: its stored files back as
// parts (under the names they came with), its internal headers removed. The
// stored files left out, as LoadStoredAttachments gives them.
QStringList PrepareLeavingMessage(TmsCustomMessage& message, const QString& attachmentsFolder);

// --- Other routines ---

// Files the message window shows itself instead of handing them to the desktop.
bool IsViewableFile(const QString& fileName);
// A file name for a saved or embedded part: the Message-ID and suffix, cleaned,
// only the extension's dot kept, at most 101 characters.
QString MessagePartFileName(const TmsCustomMessage& message, const QString& suffix);
// One "Re:"-like prefix (before position 8) or "(fwd)"/"[fwd]" removed, trimmed.
QString StripSubjectPrefix(const QString& subject);
// The letters and digits of the first 65536 characters; with skipTags, tags
// and HTML comments left out.
QString ExtractWordCharacters(const QString& text, bool skipTags);

// The captions of the viewer's address links; the controller sets them at
// start-up (words, or image tags of the skin).
struct TAddressLinkCaptions {
    QString Add = QStringLiteral("Add");
    QString View = QStringLiteral("View");
    QString AddTo = QStringLiteral("Add To");
};
void SetAddressLinkCaptions(const TAddressLinkCaptions& captions);
const TAddressLinkCaptions& AddressLinkCaptions();

// The viewer's sender line: escaped name, the address as a mailto link and the
// program's own address-book links.
QString FormatAddressHtml(const TmsMailAddress& address);

// Asks for a server password with the caption "account, user@server". From a
// worker pass the worker: the prompt then runs on the main thread through
// Synchronize (false when the worker was canceled).
bool PromptServerPassword(const QString& account, const QString& user, const QString& server, QString& password,
                          TWorkerThread* worker = nullptr);
