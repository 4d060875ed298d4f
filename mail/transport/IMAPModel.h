// What the server told one IMAP connection: state, capabilities, the mailbox
// tree and the messages of the selected mailbox. The connection's reading
// side changes it under the two locks; others read copies.
#pragma once
#include "IMAPMailbox.h"
#include "IMAPMessage.h"

#include <QByteArrayList>
#include <QMutex>

#include <atomic>
#include <functional>
#include <optional>

enum TIMAPState : int { imsDisconnected = 0, imsConnected = 2, imsAuthenticated = 4, imsSelected = 6 };

struct TIMAPStatus {
    QByteArray Mailbox;
    qint64 Messages = -1, Recent = -1, UIDNext = -1, UIDValidity = -1, Unseen = -1;
};

class TIMAPModel {
public:
    TIMAPModel();

    mutable QMutex MessageLock;
    mutable QMutex MailboxLock;
    std::atomic<int> State {imsDisconnected};

    // Capabilities as sent, mechanisms upper case from "AUTH=".
    QByteArrayList Capabilities;
    QByteArrayList AuthMechanisms;
    bool HasImap4 = false;
    bool HasImap4rev1 = false;
    // Once set, later CAPABILITY responses change nothing.
    bool CapabilitiesFrozen = false;
    bool HasCapability(const QByteArray& name) const;
    bool HasAuthMechanism(const QByteArray& name) const;
    void ClearCapabilities();

    bool GreetingPending = true;
    QByteArray FlagsText;
    QByteArray PermanentFlagsText;
    qint64 LastExists = 0;
    quint32 UIDValidity = 0;
    quint32 UIDNext = 0;
    // The selected folder's HIGHESTMODSEQ from its SELECT; 0 without CONDSTORE.
    quint64 HighestModSeq = 0;
    bool ReadOnly = false;
    bool ClosePending = false;
    // Hierarchy delimiter: the account's setting until a LIST answer names one.
    char Delimiter = 0;
    TIMAPStatus LastStatus;

    // The mailbox tree (under MailboxLock).
    TIMAPMailbox& Root() { return FRoot; }
    TIMAPMailbox* Inbox() const { return FInbox; }
    TIMAPMailbox* FindMailbox(const QByteArray& name) const;
    TIMAPMailbox* AddListedMailbox(const QByteArray& name, const QByteArray& attributes, char delimiter, bool lsub);

    // The messages of the selected mailbox (under MessageLock).
    int MessageCount() const;
    std::optional<TIMAPMessage> MessageCopy(int position) const;
    std::vector<TIMAPMessage> MessagesCopy() const;
    // The messages at positions from..to (sequence numbers - 1) that a FETCH
    // told about, under the lock, without copies.
    void ForEachMessage(int from, int to, const std::function<void(const TIMAPMessage&)>& visit) const;
    // Callers below hold MessageLock.
    // The message at a position, made on first use; null out of range.
    TIMAPMessage* MessageAt(int position);
    // Null out of range and for a message no FETCH told about yet.
    const TIMAPMessage* KnownMessageAt(int position) const;
    bool GrowMessages(qint64 count);
    void ClearMessages();
    // Removes the message and renumbers the later ones; answers its UID, or
    // nothing when the number is out of range.
    std::optional<quint32> RemoveMessage(qint64 number);

    // State changes on tagged completions.
    void SelectCompleted();
    void CloseCompleted();

private:
    TIMAPMailbox FRoot;
    TIMAPMailbox* FInbox;
    // A slot stays empty until a FETCH tells about its message: selecting a
    // large folder costs a pointer per message, not a message.
    std::vector<std::unique_ptr<TIMAPMessage>> FMessages;
};

// Flag names framed by byte 1 each: "\x01\\Seen\x01\\Draft\x01"; none give "".
QByteArray FlagListText(const class TAnswerToken& list);
