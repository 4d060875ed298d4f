// Folders, levels and messages for the mailbox tests.
#pragma once
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/IMailboxLevel.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TmsMessage;

// A folder level over a plain folder.
class TTestLevel : public IMailboxLevel {
public:
    explicit TTestLevel(const QString& dir, const QString& root = QString(), TtwMailbox* owner = nullptr)
        : Dir(dir.endsWith(u'/') ? dir : dir + u'/'), Root(root.isEmpty() ? Dir : root), Owner(owner)
    {
    }
    QString GetDirectory() const override { return Dir; }
    QString GetRootDirectory() const override { return Root; }
    TtwMailbox* OwnerMailbox() const override { return Owner; }
    TStoreObservers* StoreObservers() const override { return &Observers; }
    QString Dir, Root;
    TtwMailbox* Owner;
    mutable TStoreObservers Observers;
};

// A folder of level whose loaded index holds total entries, the first unread of them unread.
inline TtwMailbox* AddCountedMailbox(TtwMailboxes& level, const QString& name, int type, int total, int unread)
{
    TtwMailbox* box = level.AddMailbox(name, type, 0);
    box->IndexLoaded = true;
    for (int i = 0; i < total; ++i) {
        auto* entry = new TIndexItem;
        entry->Mailbox = box;
        entry->Unread = i < unread;
        box->Items.append(entry);
    }
    return box;
}

// A message as a mail client sends it; n makes subject, id and body distinct.
QByteArray SampleMessageText(int n, const QByteArray& extraHeaders = {}, const QByteArray& body = {});
std::unique_ptr<TmsMessage> SampleMessage(int n, const QByteArray& extraHeaders = {}, const QByteArray& body = {});

// An mbox text of count generated messages in the form this program writes.
QByteArray GeneratedMailbox(int count, int firstNumber = 1);

// Cuts an mbox text into its messages at "From " lines; what comes before
// the first one is left out.
QByteArrayList CutMessages(const QByteArray& text);

QByteArray ReadAll(const QString& path);
bool WriteAll(const QString& path, const QByteArray& data);

// Runs python3 over a script with arguments; its standard output, or the
// error text when it fails (ok false).
QByteArray RunPython(const QString& script, const QStringList& args, bool* ok);
