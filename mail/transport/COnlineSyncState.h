// What the last synchronise of a server folder saw, kept with the folder's
// settings so that the next one asks only for what changed since (CONDSTORE).
// Any doubt about it means a full synchronise.
#pragma once
#include <QString>

#include <optional>

// The live items holding a server id: an index that lost or gained one since
// no longer matches what the server's changes are counted against.
struct TOnlineHeld {
    qint64 Count = 0;
    quint64 Sum = 0;
    void Add(const QString& serverUid);
    bool operator==(const TOnlineHeld&) const = default;
};

struct TOnlineSyncState {
    quint32 Validity = 0;
    quint64 ModSeq = 0; // every change up to this one was seen
    qint64 First = 1;   // the first message number looked at
    TOnlineHeld Held;

    QString Text() const;
    // Nothing for an empty, garbled or impossible text.
    static std::optional<TOnlineSyncState> Parse(const QString& text);
    bool operator==(const TOnlineSyncState&) const = default;
};
