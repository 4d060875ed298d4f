// A data folder with a mail folder and its tree, the store's hosts bound to
// recording fakes, and a runner whose callbacks record what the dialog would
// show; plus the python3 and formail readers the checks compare with.
#pragma once
#include "exchange/CImportRunner.h"
#include "foundation/CDataPaths.h"
#include "foundation/CWorkerThread.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CStoreSettings.h"
#include "mail/model/tests/support/CRecordingStoreHost.h"
#include "mail/model/tests/support/TreeHostFake.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Root() const { return Temp.path() + u'/'; }
    QString MailFolder() const { return Root() + QStringLiteral("data/Mail/"); }
    QString Source() const { return Root() + QStringLiteral("source/"); }
    // A runner over the tree; its questions answer Continue.
    TImportRunner& Runner();
    TtwMailbox* Mailbox(const QString& path) const { return Tree.FindMailbox(path); }
    QString MailboxFile(const QString& path) const;
    // Every file below the temporary folder, relative, sorted.
    QStringList FilesBelow(const QString& folder) const;

    QTemporaryDir Temp;
    TRecordingStoreHost StoreHost;
    TScopedStoreHost BoundStore{&StoreHost};
    TTreeHostFake TreeHost;
    TScopedTreeHost BoundTree{&TreeHost};
    TStoreSettings Settings;
    std::unique_ptr<TScopedStoreSettings> BoundSettings;
    TtwMailboxes Tree;
    TCancelToken Cancel;
    std::unique_ptr<TImportRunner> FRunner;
    bool ContinueAnswer = true;
    QStringList Questions, Errors, Mailboxes;
    QList<int> Counters;
    QString SavedDataRoot;
};

QByteArray ReadImportFile(const QString& path);
void WriteImportFile(const QString& path, const QByteArray& data);
// The peer scripts of tests/data: standard output, or the error text with ok false.
QByteArray RunPeer(const QString& program, const QStringList& args, bool* ok);
// python3 mailbox.mbox's view of a file: one line per message, subject and body.
QString PythonMboxView(const QString& file);
int PythonMboxCount(const QString& file);
// Messages procmail's formail splits a file into (it wants a blank line
// before each "From ", as other clients write it).
int FormailCount(const QString& file);
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
