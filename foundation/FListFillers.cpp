/*
 * Fills string lists with choices from two sources: fixed tables and folders on disk. The table
 * fillers go through Fill, which clears the list and copies the entries in table order, either
 * translated or as they stand. Translation happens at fill time, so a list keeps its language
 * until it is filled again. The folder fillers differ in how they treat what the list already
 * holds: scripts and users clear it first, files and signatures add to it, and skins clears it
 * only once the folder proves to exist.
 */
#include "foundation/FListFillers.h"

#include "foundation/CDataPaths.h"
#include "foundation/CTranslate.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace {

// The tag in angle brackets is inside the translatable text, so it goes through SorlaTr together
// with the caption.
const char* const kSenderListNames[] = {
    QT_TRANSLATE_NOOP("Sorla", "Known senders <%addressbooks%>"),
    QT_TRANSLATE_NOOP("Sorla", "Allowed senders <%exceptsenders%>"),
    QT_TRANSLATE_NOOP("Sorla", "Allowed recipients <%exceptreceivers%>"),
    QT_TRANSLATE_NOOP("Sorla", "Banned senders <%junksenders%>"),
};

// Plain literals without the translation mark, since FillHeaderNames copies them as they stand.
// They are ASCII, so fromLatin1 in Fill converts them without loss.
const char* const kHeaderNames[] = {
    "From",
    "To",
    "Cc",
    "Subject",
    "Date",
    "Reply-To",
    "X-Mailer",
    "Message-Id",
    "Return-Path",
    "Content-Type",
    "X-UIDL",
    "X-Envelope-To",
    "Status",
    "Organization",
    "X-Account",
};

// Row n of the filled list is entry n here, so inserting an entry shifts the rows after it. Rows
// 13 to 24, To to Organization, keep the order these headers have in kHeaderNames; From and
// Subject stand earlier, at rows 1 and 2, and X-Account has no row.
const char* const kFilterFields[] = {
    QT_TRANSLATE_NOOP("Sorla", "Entire message"),
    QT_TRANSLATE_NOOP("Sorla", "From"),
    QT_TRANSLATE_NOOP("Sorla", "Subject"),
    QT_TRANSLATE_NOOP("Sorla", "Account name"),
    QT_TRANSLATE_NOOP("Sorla", "Recipients"),
    QT_TRANSLATE_NOOP("Sorla", "Received before"),
    QT_TRANSLATE_NOOP("Sorla", "Received after"),
    QT_TRANSLATE_NOOP("Sorla", "Received on"),
    QT_TRANSLATE_NOOP("Sorla", "Sent before"),
    QT_TRANSLATE_NOOP("Sorla", "Sent after"),
    QT_TRANSLATE_NOOP("Sorla", "Sent on"),
    QT_TRANSLATE_NOOP("Sorla", "Marked as"),
    QT_TRANSLATE_NOOP("Sorla", "Marked"),
    QT_TRANSLATE_NOOP("Sorla", "To"),
    QT_TRANSLATE_NOOP("Sorla", "Cc"),
    QT_TRANSLATE_NOOP("Sorla", "Date"),
    QT_TRANSLATE_NOOP("Sorla", "Reply-To"),
    QT_TRANSLATE_NOOP("Sorla", "X-Mailer"),
    QT_TRANSLATE_NOOP("Sorla", "Message-Id"),
    QT_TRANSLATE_NOOP("Sorla", "Return-Path"),
    QT_TRANSLATE_NOOP("Sorla", "Content-Type"),
    QT_TRANSLATE_NOOP("Sorla", "X-UIDL"),
    QT_TRANSLATE_NOOP("Sorla", "X-Envelope-To"),
    QT_TRANSLATE_NOOP("Sorla", "Status"),
    QT_TRANSLATE_NOOP("Sorla", "Organization"),
    QT_TRANSLATE_NOOP("Sorla", "Message body"),
    QT_TRANSLATE_NOOP("Sorla", "Message headers"),
    QT_TRANSLATE_NOOP("Sorla", "Maximum size"),
    QT_TRANSLATE_NOOP("Sorla", "Minimum size"),
    QT_TRANSLATE_NOOP("Sorla", "Junk score less than"),
    QT_TRANSLATE_NOOP("Sorla", "Junk score more than"),
};

const char* const kDateRanges[] = {
    QT_TRANSLATE_NOOP("Sorla", "Today"),
    QT_TRANSLATE_NOOP("Sorla", "Yesterday"),
    QT_TRANSLATE_NOOP("Sorla", "This week"),
    QT_TRANSLATE_NOOP("Sorla", "Last week"),
    QT_TRANSLATE_NOOP("Sorla", "This month"),
    QT_TRANSLATE_NOOP("Sorla", "Last month"),
    QT_TRANSLATE_NOOP("Sorla", "Past 3 months"),
    QT_TRANSLATE_NOOP("Sorla", "This year"),
    QT_TRANSLATE_NOOP("Sorla", "Last year"),
};

// Row and number part ways after 10: row 9 holds 10, but row 10 holds 12, so a number has to be
// taken from the text and not worked out from the row.
const char* const kNumberSteps[] = {
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "10",
    "12",
    "15",
    "20",
};

const char* const kFilterActions[] = {
    QT_TRANSLATE_NOOP("Sorla", "copy message to"),
    QT_TRANSLATE_NOOP("Sorla", "move message to"),
    QT_TRANSLATE_NOOP("Sorla", "mark message as"),
    QT_TRANSLATE_NOOP("Sorla", "change account to"),
    QT_TRANSLATE_NOOP("Sorla", "run script"),
    QT_TRANSLATE_NOOP("Sorla", "delete"),
    QT_TRANSLATE_NOOP("Sorla", "forward message to"),
    QT_TRANSLATE_NOOP("Sorla", "forward attached to"),
    QT_TRANSLATE_NOOP("Sorla", "reply with template"),
    QT_TRANSLATE_NOOP("Sorla", "dialog box with text"),
    QT_TRANSLATE_NOOP("Sorla", "play sound"),
    QT_TRANSLATE_NOOP("Sorla", "print"),
    QT_TRANSLATE_NOOP("Sorla", "download"),
    QT_TRANSLATE_NOOP("Sorla", "leave on server"),
    QT_TRANSLATE_NOOP("Sorla", "change priority"),
    QT_TRANSLATE_NOOP("Sorla", "run application"),
    QT_TRANSLATE_NOOP("Sorla", "change CharSet to"),
    QT_TRANSLATE_NOOP("Sorla", "add sender to book"),
    QT_TRANSLATE_NOOP("Sorla", "add sender to group"),
    QT_TRANSLATE_NOOP("Sorla", "remove sender from book"),
    QT_TRANSLATE_NOOP("Sorla", "remove sender from group"),
    QT_TRANSLATE_NOOP("Sorla", "add header"),
    QT_TRANSLATE_NOOP("Sorla", "remove header"),
    QT_TRANSLATE_NOOP("Sorla", "increase junk score"),
    QT_TRANSLATE_NOOP("Sorla", "decrease junk score"),
    QT_TRANSLATE_NOOP("Sorla", "strip HTML formatting"),
    QT_TRANSLATE_NOOP("Sorla", "sanitize HTML formatting"),
    QT_TRANSLATE_NOOP("Sorla", "stop processing"),
    QT_TRANSLATE_NOOP("Sorla", "add attached appointment"),
};

const char* const kCharsetNames[] = {
    "us-ascii",
    "utf-8",
    "iso-8859-1",
    "iso-8859-2",
    "iso-8859-3",
    "iso-8859-4",
    "iso-8859-5",
    "iso-8859-6",
    "iso-8859-7",
    "iso-8859-8",
    "iso-8859-9",
    "iso-8859-10",
    "iso-8859-11",
    "iso-8859-15",
    "iso-ir-111",
    "iso-2022",
    "gb2312",
    "koi8-r",
    "koi8-ru",
    "koi8-unified",
    "cp1251",
    "windows-1250",
    "windows-1251",
    "windows-1252",
    "windows-1253",
    "windows-1254",
    "windows-1257",
    "apple",
    "shift-jis",
    "iso-2022-jp",
};

const char* const kPriorityNames[] = {
    QT_TRANSLATE_NOOP("Sorla", "High"),
    QT_TRANSLATE_NOOP("Sorla", "Normal"),
    QT_TRANSLATE_NOOP("Sorla", "Low"),
};

// The six after-formatting kinds follow the six plain ones in the same order, so a pair lies six
// rows apart: OnReply is row 6 and OnReplyEdit row 12. The double spaces and the bracketed tag
// belong to the source text, which Qt uses as the lookup key of a translation; changing them here
// loses the match with an existing one.
const char* const kEventKinds[] = {
    QT_TRANSLATE_NOOP("Sorla", "Timed events  [OnTime]"),
    QT_TRANSLATE_NOOP("Sorla", "Application starting  [OnStart]"),
    QT_TRANSLATE_NOOP("Sorla", "Application closing  [OnQuit]"),
    QT_TRANSLATE_NOOP("Sorla", "Adding message to a folder  [OnAdd]"),
    QT_TRANSLATE_NOOP("Sorla", "Displaying message  [OnDisplay]"),
    QT_TRANSLATE_NOOP("Sorla", "Composing a new message  [OnCompose]"),
    QT_TRANSLATE_NOOP("Sorla", "Replying to a message  [OnReply]"),
    QT_TRANSLATE_NOOP("Sorla", "Replying to all  [OnReplyAll]"),
    QT_TRANSLATE_NOOP("Sorla", "Forwarding a message  [OnForward]"),
    QT_TRANSLATE_NOOP("Sorla", "Forwarding as attachment  [OnForwardAtt]"),
    QT_TRANSLATE_NOOP("Sorla", "Redirecting a message  [OnBounce]"),
    QT_TRANSLATE_NOOP("Sorla", "Composing a new message (after formatting)  [OnComposeEdit]"),
    QT_TRANSLATE_NOOP("Sorla", "Replying to a message (after formatting)  [OnReplyEdit]"),
    QT_TRANSLATE_NOOP("Sorla", "Replying to all (after formatting)  [OnReplyAllEdit]"),
    QT_TRANSLATE_NOOP("Sorla", "Forwarding a message  (after formatting)  [OnForwardEdit]"),
    QT_TRANSLATE_NOOP("Sorla", "Forwarding as attachment (after formatting)  [OnForwardAttEdit]"),
    QT_TRANSLATE_NOOP("Sorla", "Redirecting a message (after formatting)  [OnBounceEdit]"),
};

const char* const kEventActions[] = {
    QT_TRANSLATE_NOOP("Sorla", "Run the following filters:"),
    QT_TRANSLATE_NOOP("Sorla", "Run this filter:"),
    QT_TRANSLATE_NOOP("Sorla", "Run the following script:"),
    QT_TRANSLATE_NOOP("Sorla", "Run the following application:"),
    QT_TRANSLATE_NOOP("Sorla", "Check mail on the following account:"),
    QT_TRANSLATE_NOOP("Sorla", "Send queued messages"),
    QT_TRANSLATE_NOOP("Sorla", "Display the following text message:"),
};

const char* const kFilterSetCaptions[] = {
    QT_TRANSLATE_NOOP("Sorla", "Incoming filters"),
    QT_TRANSLATE_NOOP("Sorla", "Outgoing filters"),
    QT_TRANSLATE_NOOP("Sorla", "Pre-Download filters"),
    QT_TRANSLATE_NOOP("Sorla", "Post-Send filters"),
    QT_TRANSLATE_NOOP("Sorla", "Manual 1"),
    QT_TRANSLATE_NOOP("Sorla", "Manual 2"),
    QT_TRANSLATE_NOOP("Sorla", "Manual 3"),
    QT_TRANSLATE_NOOP("Sorla", "Manual 4"),
};

// The array is taken by reference so that the compiler deduces N, and a table can grow without a
// count to keep in step.
template <std::size_t N>
void Fill(QStringList& list, const char* const (&items)[N], bool localised)
{
    list.clear();
    for (const char* item : items)
        list.append(localised ? SorlaTr(item) : QString::fromLatin1(item));
}

// Visible subfolders: hidden ones (names beginning with ".") are left out.
QStringList VisibleSubfolders(const QString& folder)
{
    // Without QDir::Hidden the filter drops the dot names on Unix. A folder that does not exist
    // gives an empty list.
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

void FillSenderListNames(QStringList& list) { Fill(list, kSenderListNames, true); }

// Header names are part of the mail format, so they stay the same in every language.
void FillHeaderNames(QStringList& list) { Fill(list, kHeaderNames, false); }

void FillFilterFields(QStringList& list) { Fill(list, kFilterFields, true); }

void FillDateRanges(QStringList& list) { Fill(list, kDateRanges, true); }

void FillNumberSteps(QStringList& list) { Fill(list, kNumberSteps, false); }

void FillFilterActions(QStringList& list) { Fill(list, kFilterActions, true); }

void FillCharsetNames(QStringList& list) { Fill(list, kCharsetNames, false); }

void FillPriorityNames(QStringList& list) { Fill(list, kPriorityNames, true); }

void FillEventKinds(QStringList& list) { Fill(list, kEventKinds, true); }

void FillEventActions(QStringList& list) { Fill(list, kEventActions, true); }

void FillFilterSetCaptions(QStringList& list) { Fill(list, kFilterSetCaptions, true); }

void FillScriptNames(QStringList& list, const QString& scriptsFolder)
{
    list.clear();
    // Unsorted leaves the order to the file system. Qt matches the mask without regard to case, so
    // "A.TAV" is found as well.
    const QFileInfoList files = QDir(scriptsFolder).entryInfoList({QStringLiteral("*.tav")}, QDir::Files, QDir::Unsorted);
    // Only the last suffix goes: "reply.old.tav" gives "reply.old".
    for (const QFileInfo& file : files)
        list.append(file.completeBaseName());
}

void FillFileList(QStringList& list, const QString& folder, const QString& mask)
{
    // Adds to what the list holds, so several masks or folders can be gathered in one list. Names
    // keep their suffix; the Hidden flag lets in dot files, and System lets in such entries as
    // FIFOs and sockets on Unix.
    list.append(QDir(folder).entryList({mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name));
}

void FillSignatureNames(QStringList& list, const QString& signaturesFolder)
{
    // The list is not cleared, so names already in it stay above the signatures.
    const QFileInfoList files = QDir(signaturesFolder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        // In lower case, so "Work.HTML" passes the test below and is listed as "Work".
        const QString suffix = file.suffix().toLower();
        if (suffix == u"txt" || suffix == u"htm" || suffix == u"html")
            list.append(file.completeBaseName());
    }
}

void FillUserNames(QStringList& list, const QString& usersFolder)
{
    list.clear();
    // Takes row 0, so the subfolder at index i of the sorted names lands at row i + 1.
    list.append(SorlaTr("<default user>"));
    list.append(VisibleSubfolders(usersFolder));
}

void FillSkinNames(QStringList& list, const QString& skinsFolder)
{
    // Returns before the clear: with no skins folder the list keeps the entries it came with.
    if (skinsFolder.isEmpty() || !QFileInfo(skinsFolder).isDir())
        return;
    list.clear();
    for (const QString& name : VisibleSubfolders(skinsFolder)) {
        // Compared in lower case, so this folder is left out however its name is capitalised.
        if (name.toLower() == u"default.tavosys")
            continue;
        const QString folder = QDir(skinsFolder).filePath(name);
        // A folder is listed only when the search for default.ini in it returns something; the
        // list gets the folder's name as spelled on disk.
        if (!DataPaths::FindEntryIgnoringCase(folder, QStringLiteral("default.ini")).isEmpty())
            list.append(name);
    }
}
