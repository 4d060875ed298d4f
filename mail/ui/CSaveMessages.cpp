/*
 * Saves one given message, or the messages selected in the list, under a name the user confirms.
 * SaveSelected asks for the name once, then gives each message its encoding settings and hands it
 * to one saving step. Message files are written as each message comes, while text output gathers
 * in one list of lines and is written after the last message. A failed write is only noted, so the
 * remaining messages are still tried and a single error shows at the end.
 */
#include "mail/ui/CSaveMessages.h"

#include "foundation/CIniFile32.h"
#include "foundation/CPositionSettings.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CUniqueNames.h"
#include "foundation/FProcs.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsHeaderWords.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CListItems.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "shell/CMainNetworkHost.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"
#include "shell/ICommandTargets.h"
#include "shell/IUiServices.h"

#include <QFileInfo>
#include <cmath>

namespace {

const QString kFolderSetting = QStringLiteral("SaveMessage");
const QString kSubjectPattern = QStringLiteral("%subject%");
constexpr int kProgressEvery = 10;

// Looks at the file name alone, so a dot in a folder's name doesn't count. "a.b.txt" gives ".txt";
// a name without a dot gives an empty text.
QString ExtensionOf(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QByteArray Line(const QString& text) { return text.toUtf8(); }

// "To: Anna <anna@example.org>", one line per address.
void AddAddressLines(QByteArrayList& lines, const QString& label, const TmsAddressList& addresses)
{
    for (int i = 0; i < addresses.Count(); ++i) {
        const TmsMailAddress* a = addresses.Items(i);
        // An empty name leaves a blank before the angle bracket, which the trim below takes off.
        const QString text = a->Name + QStringLiteral(" <") + a->Address + u'>';
        lines << Line(label + QStringLiteral(": ") + text.trimmed());
    }
}

// The message as a text file takes it: headers, an empty line, the body and two empty lines.
void AddTextLines(QByteArrayList& lines, const TmsMessage& message, bool summaryHeaders)
{
    // The summary decodes encoded words and takes the addresses from the message's lists, so an
    // empty list writes no line. The full form copies the stored headers undecoded.
    if (summaryHeaders) {
        for (const char* field : {"From", "Subject", "Date"})
            lines << Line(QLatin1String(field) + QStringLiteral(": ")
                          + DecodeHeaderWords(GetHeaderField(message.Headers, QLatin1String(field) + u':').trimmed()));
        AddAddressLines(lines, QStringLiteral("To"), message.Recipients);
        AddAddressLines(lines, QStringLiteral("CC"), message.CC);
        AddAddressLines(lines, QStringLiteral("BCC"), message.BCC);
    } else {
        lines << message.Headers;
    }
    lines << QByteArray() << message.Body << QByteArray() << QByteArray();
}

// The number progress is measured against, 0 without a list; the caller raises it to at least 1
// before dividing. With 40 visible rows the tenth saved message reports 25.
int ListedCount(TMailController& controller)
{
    return controller.MessageList() ? controller.MessageList()->VisibleCount() : 0;
}

// The last line gets a line end too. False means the file was not written.
bool WriteLines(const QString& path, const QByteArrayList& lines)
{
    QByteArray data;
    for (const QByteArray& line : lines)
        data += line + "\r\n";
    return ReplaceFile(path, data);
}

// The list's selection in list order; none without a shown folder.
QList<TIndexItem*> SelectedItems(TMailController& controller)
{
    QList<TIndexItem*> items;
    TFrmIndex* list = controller.MessageList();
    if (!list || !controller.ShownMailbox())
        return items;
    for (TIndexItem* e = list->GetFirstSelected(false); e; e = list->GetNextSelected(e))
        items << e;
    return items;
}

} // namespace

void TSaveMessages::SaveSelected(TmsMessage* message, bool asText, bool summaryHeaders)
{
    // A given message takes precedence: the list's selection is then not read at all.
    const QList<TIndexItem*> selection = message ? QList<TIndexItem*>() : SelectedItems(FController);
    if (!AskFileName || (!message && selection.isEmpty()))
        return;
    IMailFrame& main = FController.Main();
    TIniFile32* positions = main.PositionFile();
    const QString start = positions ? ReadDirectorySetting(*positions, kFolderSetting, main.MailFolder()) : main.MailFolder();
    // Several message files keep the pattern, which is replaced for each message while saving. One
    // message, or one text file for all, can be named after a subject right away.
    QString proposed = kSubjectPattern;
    if (message)
        proposed = CleanedFileName(message->Subject);
    else if (selection.size() == 1 || asText)
        proposed = CleanedFileName(selection.front()->Subject);
    const QString chosen = AskFileName(start, proposed, asText);
    if (chosen.isEmpty())
        return;
    const QString folder = QFileInfo(chosen).absolutePath();
    QString fileName = QFileInfo(chosen).fileName();

    FController.LockUI();
    TUniqueNames unique(folder);
    QByteArrayList textLines;
    bool failed = false;
    // Works on fileName, textLines and failed of the enclosing method, so the order of calls
    // decides which message gets the confirmed name.
    const auto saveOne = [&](TmsMessage& m) {
        if (asText) {
            AddTextLines(textLines, m, summaryHeaders);
            return;
        }
        // A name made from the subject was never confirmed by the user: it
        // takes a free name rather than replace a file.
        const bool bySubject = fileName.startsWith(kSubjectPattern, Qt::CaseInsensitive);
        const QString name = bySubject ? unique.Take(CleanedFileName(m.Subject) + ExtensionOf(fileName), false) : fileName;
        const QString path = folder + u'/' + name;
        // The extension of the final name decides, not the dialog's type: a ".txt" name takes only
        // the body.
        if (ExtensionOf(name).compare(QStringLiteral(".txt"), Qt::CaseInsensitive) == 0)
            failed |= !WriteLines(path, m.Body);
        else
            try {
                m.SaveToFile(path);
            } catch (const std::exception&) {
                failed = true;
            }
        // Moves on to a free name for the next message, since the current one has just been
        // written.
        if (!bySubject)
            fileName = unique.Take(fileName, false);
    };
    const auto encode = [&main](TmsMessage& m) {
        m.DoQP = !main.Settings().Program.QPOff;
        m.QPHeaders = main.Settings().Program.QPHeaders;
    };
    // The confirmed name counts as given: later messages take free names.
    unique.Take(fileName, false);
    if (message) {
        encode(*message);
        saveOne(*message);
    } else {
        int n = 0;
        for (TIndexItem* item : selection) {
            TtwMailbox* mailbox = MailboxOf(item);
            if (!mailbox)
                continue;
            // Lives for one turn of the loop, so a large selection is never held in memory as
            // whole messages.
            TmsMessage loaded;
            mailbox->LoadMessage(item, &loaded, true);
            encode(loaded);
            saveOne(loaded);
            if (++n % kProgressEvery == 0)
                main.NetworkHost().SetProgress(int(std::lround(n * 100.0 / std::max(1, ListedCount(FController)))), QString());
        }
    }
    // Text is written once, under the chosen name. If no message could be reached there are no
    // lines and no file is made.
    if (asText && !textLines.isEmpty())
        failed |= !WriteLines(folder + u'/' + fileName, textLines);
    // The folder is remembered even after a failed save, but not after Cancel, which returned
    // earlier.
    if (positions)
        WriteDirectorySetting(*positions, kFolderSetting, folder);
    // Pairs with LockUI above. The returns for Cancel and for nothing to save come before the
    // lock, and the error is shown only once the lock is gone.
    FController.UnlockUI();
    main.NetworkHost().SetProgress(0, QString());
    if (failed)
        main.Ui().ShowMessage(QStringLiteral("Could not save the message to %1").arg(folder), TMessageKind::Error);
}

// A sender without a form counts as the plain item and saves message files.
void TSaveMessages::SaveMessageToFile(const TCommandSender& sender)
{
    const QString item = sender.Form ? sender.Form->objectName() : QString();
    const bool asText = item == u"SaveMessageShortHeaders" || item == u"SaveMessageFullHeaders";
    SaveSelected(nullptr, asText, item == u"SaveMessageShortHeaders");
}
