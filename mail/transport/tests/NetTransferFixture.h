// The world of a mailbox transfer test: a folder with the "Remote" mailbox,
// the store, the user's tree for downloads, the progress rows and the prompts
// bound, and a way to run the mailbox's transfers to their end.
#pragma once
#include "CheckTestSupport.h"

#include "foundation/tests/support/CRecordingPrompts.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailTreeHost.h"
#include "mail/model/IMailboxLevel.h"
#include "mail/model/tests/support/CRecordingStoreHost.h"
#include "mail/transport/CNetThread.h"
#include "shell/IProgressTasks.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The user's tree with its In, where the store files downloaded mail; a
// refusing host has no tree.
class TTransferDownloads : public IMailTreeHost {
public:
    explicit TTransferDownloads(const QString& folder)
    {
        QDir().mkpath(folder);
        Tree.Directory = folder + u'/';
        In = Tree.AddMailbox(QStringLiteral("In"), mtIn, stLocal);
    }
    // Refuse is looked at on every call, so a test can withdraw the tree at any moment. Tree is
    // mutable because this const method hands out a pointer through which the caller may change
    // it.
    TtwMailboxes* DownloadTree() const override { return Refuse ? nullptr : &Tree; }
    QStringList Subjects() const
    {
        QStringList subjects;
        // Entries marked Deleted can still be in Items, so they are left out here.
        for (const TIndexItem* entry : In->Items)
            if (!entry->Deleted)
                subjects << entry->Subject;
        return subjects;
    }
    bool Refuse = false;

private:
    mutable TtwMailboxes Tree;
    TtwMailbox* In = nullptr;
};

// The progress rows and the network log.
class TTransferTasks : public IProgressTasks {
public:
    // Counts up before answering, so the first slot is 1 and Added is also the last slot given
    // out.
    int AddTask(const QString&, ITaskWorker*) override { return ++Added; }
    void SetTaskThread(int, ITaskWorker*) override {}
    void UpdateTask(int, const QString&, const QString&, int) override {}
    bool IsTaskActive(int) const override { return true; }
    void EndTask(int) override
    {
        // Counted before the callback, so OnEnd already sees the task that is ending.
        ++Ended;
        if (OnEnd)
            OnEnd();
    }
    std::function<void()> OnEnd;
    void AppendLog(const QStringList& lines) override { Log << lines; }
    void CancelAllTasks() override {}
    bool QueueAccountChecks(const QStringList&, QStringList*) override { return false; }
    bool StartQueuedChecks(QStringList*) override { return false; }
    bool Busy() const override { return false; }
    void SetBusy(bool) override {}
    int Added = 0;
    int Ended = 0;
    QStringList Log;
};

// A message with Message-ID <name@sorla.test> and a body "Body of name".
inline QByteArray Text(const QByteArray& name, int fillerLines = 5)
{
    // The empty line after Date ends the header. HeaderOnly builds the same Message-ID, so a
    // change to its form has to be made in both places.
    QByteArray text = "From: Server <s@sorla.test>\r\nTo: <r@sorla.test>\r\nSubject: " + name + "\r\nMessage-ID: <" +
                      name + "@sorla.test>\r\nDate: Mon, 2 Mar 2026 10:00:00 +0100\r\n\r\nBody of " + name + "\r\n";
    for (int i = 0; i < fillerLines; ++i)
        text += "filler line " + QByteArray::number(i) + " of " + name + "\r\n";
    return text;
}

// Gives each test its own folder, account and set of recording hosts. A test makes a box with
// Mailbox, fills it, starts a transfer and calls RunTransfers, then looks at the box, Downloads,
// Tasks and MailboxFile.
class TNetTransferTest : public TPeerTest {
protected:
    void SetUp() override
    {
        // Level and Downloads already took their paths from Dir when the members were built, so
        // nothing else is worth running without it.
        ASSERT_TRUE(Dir.isValid());
        TPeerTest::SetUp();
        Account.Name = QStringLiteral("Remote account");
    }

    // The box keeps pointers to the fixture's Level and Account, so it must be gone before the
    // fixture is; a local variable in the test body meets that.
    std::unique_ptr<TtwMailbox> Mailbox(int storeType, const QString& server, const QString& user,
                                        const QString& serverMailbox)
    {
        User = user;
        auto box = std::make_unique<TtwMailbox>(&Level, storeType, mtUser, QStringLiteral("Remote"));
        box->Account = &Account;
        box->Server = server;
        box->Username = user;
        box->SetServerPassword(QStringLiteral("secret"));
        box->ServerMailbox = serverMailbox;
        return box;
    }

    // A header-only entry of a message with Text's Message-ID.
    static TIndexItem* HeaderOnly(TtwMailbox& box, const QByteArray& name, const QString& serverUid,
                                  int kilobytes = 1)
    {
        auto* entry = new TIndexItem;
        entry->Subject = QString::fromLatin1(name);
        entry->MessageId = QStringLiteral("<%1@sorla.test>").arg(QString::fromLatin1(name));
        entry->ServerUID = serverUid;
        entry->SizeText = QString::number(kilobytes);
        entry->BodyLocal = false;
        entry->ServerState = 1;
        EXPECT_TRUE(box.AddIndexItem(entry));
        return entry;
    }

    // Serves the transfers' calls until the mailbox has none left.
    static void RunTransfers(TtwMailbox& box)
    {
        // Waits at most 20 seconds for the box to drop its thread. A timeout leaves only this
        // function, and the calling test runs on with the failure recorded.
        ASSERT_TRUE(TestWait::WaitFor([&] { return box.Thread == nullptr; }, 20000)) << "the transfer did not end";
        // Carries out pending deleteLater calls now, which would otherwise wait for an event loop
        // the test may not enter again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The file carries the name given to the box in Mailbox. A missing file and an empty one both
    // answer an empty array.
    QByteArray MailboxFile() const
    {
        QFile file(Dir.filePath(QStringLiteral("Remote.mbx")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Comes first because Level and Downloads are built from its path, and so it is also destroyed
    // last, after everything that works in the folder.
    QTemporaryDir Dir;
    TPlainFolderLevel Level{Dir.path()};
    TRecordingStoreHost StoreHost;
    TScopedStoreHost BoundStore{&StoreHost};
    TTransferDownloads Downloads{Dir.filePath(QStringLiteral("user"))};
    TTransferTasks Tasks;
    TRecordingPrompts Prompts;
    // The bindings stand after the objects they point to. Members are destroyed in reverse order,
    // so each binding goes before its target does.
    TScopedBinding<SetTransferThreadFactory> BoundTransfers{&CreateNetThread};
    TScopedBinding<SetMailTreeHost> BoundTree{&Downloads};
    TScopedBinding<SetProgressTasks> BoundTasks{&Tasks};
    TScopedBinding<SetUiPrompts> BoundPrompts{&Prompts};
    TtwAccount Account;
    QString User;
};
