// Files dropped on the program's windows: calendars imported, message files
// stored into the shown folder, anything else attached to a new message.
#include "mail/ui/CMailController.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/FMailboxes.h"
#include "shell/ICalendarCommands.h"
#include "shell/IComposerService.h"
#include "shell/IUiServices.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace {

// Judged by the part after the last dot in any letter case, so "A.EML" counts as eml; the suffixes
// passed in must be lower case. An empty list gives true, and DropFiles turns one away before
// asking.
bool AllHaveSuffix(const QStringList& files, const QStringList& suffixes)
{
    for (const QString& file : files)
        if (!suffixes.contains(QFileInfo(file).suffix().toLower()))
            return false;
    return true;
}

} // namespace

// One file of another kind turns the whole drop into attachments: an eml file dropped together
// with an ics file is attached, neither stored nor imported.
TDroppedFiles TMailController::DroppedFilesKind(const QStringList& files)
{
    if (AllHaveSuffix(files, {QStringLiteral("vcs"), QStringLiteral("ics"), QStringLiteral("ical")}))
        return TDroppedFiles::Calendars;
    if (AllHaveSuffix(files, {QStringLiteral("eml")}))
        return TDroppedFiles::Messages;
    return TDroppedFiles::Attachments;
}

// In a mail the first empty line ends the header, so blank lines in front would leave the message
// without one. With "\r\n \nFrom:" the line ends are found at 1 and 3, and the text from 4 on is
// returned. A text of blank lines only gives an empty array.
QByteArray TMailController::WithoutLeadingBlankLines(const QByteArray& text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        if (!text.mid(start, end - start).trimmed().isEmpty())
            break;
        start = end + 1;
    }
    return text.mid(start);
}

void TMailController::DropFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    switch (DroppedFilesKind(files)) {
    case TDroppedFiles::Calendars:
        ImportDroppedCalendars(files);
        break;
    case TDroppedFiles::Messages:
        StoreDroppedMessages(files);
        BringMainToFront();
        break;
    case TDroppedFiles::Attachments:
        AttachDroppedFiles(files);
        break;
    }
}

void TMailController::ImportDroppedCalendars(const QStringList& files)
{
    ICalendarCommands* calendar = CalendarCommands();
    if (!calendar)
        return;
    for (const QString& file : files) {
        QString error;
        if (!QFileInfo(file).isFile())
            continue;
        // A text can come with a count that is not negative; it is then shown as information and
        // not as an error.
        const int stored = calendar->ImportCalendarFile(file, &error, {});
        if (!error.isEmpty())
            FUi.ShowMessage(error, stored < 0 ? TMessageKind::Error : TMessageKind::Information);
    }
}

// Into the shown folder, when it takes messages; a view or system list
// (New Mail, search results) stores nothing.
void TMailController::StoreDroppedMessages(const QStringList& files)
{
    TtwMailbox* mailbox = ShownMailbox();
    if (!mailbox || !TFrmMailboxes::TakesMessages(*mailbox))
        return;
    for (const QString& file : files) {
        QFile in(file);
        if (!QFileInfo(file).isFile() || !in.open(QIODevice::ReadOnly))
            continue;
        QByteArray text = WithoutLeadingBlankLines(in.readAll());
        // QBuffer reads text in place, so text is declared before it and outlives it.
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        TmsMessage message;
        message.LoadFromStream(buffer);
        AddMessage(mailbox, &message, false, false);
    }
}

// A new message with the files, shown with nothing unsaved.
void TMailController::AttachDroppedFiles(const QStringList& files)
{
    IComposerWindow* newest = NewMessageComposer();
    if (!newest)
        return;
    // Attaching comes before ShowSaved, so that the added files do not count as unsaved changes.
    newest->AttachFiles(files);
    newest->ShowSaved();
    newest->BringToFront();
}
