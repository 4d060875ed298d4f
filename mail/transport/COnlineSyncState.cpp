/*
 * Turns the saved state of a synchronise into one line of text and back, and sums up the held
 * server ids.
 */
#include "mail/transport/COnlineSyncState.h"

#include <QStringList>

void TOnlineHeld::Add(const QString& serverUid)
{
    bool ok = false;
    // Text that is no number, zero or beyond 32 bits is not counted.
    const quint32 uid = serverUid.toUInt(&ok);
    if (!ok || !uid)
        return;
    ++Count;
    // Ids 5 and 9 give count 2 and sum 14, in whichever order they come.
    Sum += uid;
}

QString TOnlineSyncState::Text() const
{
    return QStringList{QString::number(Validity), QString::number(ModSeq), QString::number(First),
                       QString::number(Held.Count), QString::number(Held.Sum)}
        .join(u' ');
}

std::optional<TOnlineSyncState> TOnlineSyncState::Parse(const QString& text)
{
    const QStringList parts = text.split(u' ');
    // Empty parts count too, so a doubled space is refused.
    if (parts.size() != 5)
        return std::nullopt;
    bool ok[5] = {};
    TOnlineSyncState state;
    state.Validity = parts[0].toUInt(&ok[0]);
    state.ModSeq = parts[1].toULongLong(&ok[1]);
    state.First = parts[2].toLongLong(&ok[2]);
    state.Held.Count = parts[3].toLongLong(&ok[3]);
    state.Held.Sum = parts[4].toULongLong(&ok[4]);
    for (bool each : ok)
        if (!each)
            return std::nullopt;
    if (!state.Validity || !state.ModSeq || state.First < 1 || state.Held.Count < 0)
        return std::nullopt;
    return state;
}
