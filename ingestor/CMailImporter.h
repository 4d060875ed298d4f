// Copies Outlook mail folders into mailbox files of the store: one ".mbx" per
// folder, subfolders in a folder of the mailbox's name beside it.
#pragma once
#include "ingestor/COutlookItemImporter.h"

#include <memory>

class TMailboxAppender;
class TmsMessage;

// ">" before every line beginning "From "; every line ends with a line break.
QString EscapeFromLines(const QString& text);

class TMailImporter : public TOutlookItemImporter {
public:
    TMailImporter(IOutlookSource& source, const QString& logFolder);
    bool Import() override;

    // targetPath: the mailbox path without ".mbx".
    void ImportFolder(IOutlookFolder& folder, const QString& targetPath);
    std::unique_ptr<TmsMessage> BuildMessage(IOutlookItem& item);
    void ImportBody(IOutlookItem& item, TmsMessage& message);
    void ImportAttachments(IOutlookItem& item, TmsMessage& message);
    // Outlook's default folders at depth 0 or 1 become the system mailboxes.
    QString MailboxFileName(const QString& path) const;

    bool AllFolders = false;
    bool Recurse = false;
    bool SpecialFolders = false;
    bool WithAttachments = false;
    int FolderCount = 0;
    int StoreCount = 0;
    int MessageCount = 0;

private:
    void ReadDefaultFolderNames();
    void ImportAllStores();
    void ImportChosenFolder();
    void ImportSpecialFolders(const QString& path);
    void ImportItems(IOutlookFolder& folder, const QString& mailbox, const QString& path, int count);
    void StoreMessage(IOutlookItem& item, const QString& mailbox, std::unique_ptr<TMailboxAppender>& box);
    void ImportSubfolders(IOutlookFolder& folder, QString path);
    // folder + the Outlook name as a file name, in the letter case of an entry already there.
    QString ChildPath(const QString& folder, const QString& outlookName) const;
    bool WantsSubfolders(IOutlookFolder& folder);
    void AddDateHeaders(IOutlookItem& item, QByteArrayList& h);
    void AddAddressHeaders(IOutlookItem& item, QByteArrayList& h);
    QString MessageNotice(const TmsMessage& message) const;
    QByteArray SeparatorLine();

    QString DefaultNames[5];
    int Depth = 0;
    QString PreviousFrom, PreviousSubject, PreviousDate;
    qint64 SeparatorSecond = -1;
    QByteArray SeparatorText;
};
