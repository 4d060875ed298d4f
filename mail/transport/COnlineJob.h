// What an online job is made of: its kind, its mailbox, its work list and
// the callback that takes each result. A worker keeps work items as ids (the
// entry's own UID and what it read of it) and finds the entry again on the
// main thread at each step: the entries belong to the main thread, which may
// delete or compact them between steps.
#pragma once
#include "foundation/CDateTime.h"

#include <QList>
#include <QString>

#include <functional>

class TIndexItem;
class TtwMailbox;

// OnlineJobKind.
enum TOnlineJobKind : int {
    ojFetch = 0,
    ojSync = 1,
    ojDelete = 2,
    ojListFolders = 3,
    ojUpload = 6,
    ojMove = 7,
    ojIdle = 8,
    ojExpunge = 9,
};

// Server-operation bits of ServerFlags the jobs carry out.
constexpr quint8 kServerDeleteBit = 2;
constexpr quint8 kServerDownloadBit = 4;
constexpr quint8 kServerUploadBit = 16;
constexpr quint8 kServerMoveBit = 32;

struct TOnlineWorkItem {
    QString UID;
    QString ServerUID;
    qint32 ServerNumber = 0;
    QString MessageId;
    QString From;
    QString Subject;
    TDateTime Date = 0;
    qint64 Size = 0;
    bool Deleted = false;
    bool Found = false;

    static TOnlineWorkItem Of(const TIndexItem& entry);
};

// The job's result callback, on the main thread: a fetched body, a new feed
// item (no entry) or the end of a delete or move.
using TOnlineMessageCallback = std::function<void(TtwMailbox& mailbox, TIndexItem* entry, const QByteArray& stream)>;
// A folder found by a listing: parent mailbox, full server path, leaf name.
using TOnlineFolderCallback =
    std::function<void(TtwMailbox& parent, const QString& serverPath, const QString& leafName)>;

struct TOnlineJob {
    int Kind = ojSync;
    TtwMailbox* Mailbox = nullptr;
    QList<TOnlineWorkItem> WorkItems;
    QString TargetFolder;
    // An upload's work items are entries of this mailbox.
    TtwMailbox* Source = nullptr;
    TOnlineMessageCallback OnMessage;
    TOnlineFolderCallback OnFolderFound;
};

// The entry of mailbox with that UID; none when it went.
TIndexItem* FindEntryByUID(const TtwMailbox& mailbox, const QString& uid);
