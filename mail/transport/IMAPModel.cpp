/*
 * Keeps what the server has told one connection: messages in a vector of slots indexed by sequence
 * number minus one, mailboxes in a tree under a root. A slot is null until MessageAt fills it, so
 * code that walks the list must tell an unknown message from one out of range. Functions that hand
 * out copies take MessageLock themselves, while those that change the list or give out pointers
 * expect the caller to hold it. A select rebuilds the list from LastExists, and a close empties
 * it.
 */
#include "IMAPModel.h"
#include "IMAPTokens.h"

#include <algorithm>

TIMAPModel::TIMAPModel()
{
    FInbox = FRoot.FindOrAddChild("INBOX", 0);
}

bool TIMAPModel::HasCapability(const QByteArray& name) const
{
    for (const QByteArray& c : Capabilities)
        if (qstricmp(c.constData(), name.constData()) == 0)
            return true;
    return false;
}

bool TIMAPModel::HasAuthMechanism(const QByteArray& name) const
{
    return AuthMechanisms.contains(name.trimmed().toUpper());
}

void TIMAPModel::ClearCapabilities()
{
    Capabilities.clear();
    AuthMechanisms.clear();
    HasImap4 = HasImap4rev1 = false;
}

TIMAPMailbox* TIMAPModel::FindMailbox(const QByteArray& name) const
{
    // INBOX matches in any letter case and needs no lock, because FInbox is set once, in the
    // constructor.
    if (qstricmp(name.constData(), "INBOX") == 0)
        return FInbox;
    QMutexLocker lock(&MailboxLock);
    return FRoot.FindPath(name);
}

TIMAPMailbox* TIMAPModel::AddListedMailbox(const QByteArray& name, const QByteArray& attributes, char delimiter,
                                           bool lsub)
{
    QMutexLocker lock(&MailboxLock);
    TIMAPMailbox* node = qstricmp(name.constData(), "INBOX") == 0 ? FInbox : FRoot.FindOrCreatePath(name, delimiter);
    if (!node)
        return nullptr;
    if (node == FInbox && delimiter)
        node->Delimiter = delimiter;
    QByteArray upper = attributes.toUpper();
    // LIST replaces the attributes and LSUB adds to them, with byte 1 kept on both sides of a
    // name. An LSUB "\Noselect" on a node without attributes gives \x01\NOSELECT\x01, which the
    // search below finds whole; a longer name that merely starts so does not match.
    if (!lsub) {
        node->Attributes = '\x01' + upper;
    } else {
        node->Subscribed = true;
        if (!upper.isEmpty()) {
            if (!node->Attributes.endsWith('\x01'))
                node->Attributes.append('\x01');
            node->Attributes.append(upper);
        }
    }
    node->Selectable = !node->Attributes.contains("\x01\\NOSELECT\x01");
    return node;
}

int TIMAPModel::MessageCount() const
{
    QMutexLocker lock(&MessageLock);
    return int(FMessages.size());
}

std::optional<TIMAPMessage> TIMAPModel::MessageCopy(int position) const
{
    QMutexLocker lock(&MessageLock);
    if (position < 0 || position >= int(FMessages.size()))
        return std::nullopt;
    const TIMAPMessage* m = KnownMessageAt(position);
    return m ? *m : TIMAPMessage(position);
}

std::vector<TIMAPMessage> TIMAPModel::MessagesCopy() const
{
    QMutexLocker lock(&MessageLock);
    std::vector<TIMAPMessage> copies;
    copies.reserve(FMessages.size());
    for (int i = 0; i < int(FMessages.size()); ++i)
        copies.push_back(FMessages[size_t(i)] ? *FMessages[size_t(i)] : TIMAPMessage(i));
    return copies;
}

void TIMAPModel::ForEachMessage(int from, int to, const std::function<void(const TIMAPMessage&)>& visit) const
{
    QMutexLocker lock(&MessageLock);
    for (int i = std::max(0, from); i <= to && i < int(FMessages.size()); ++i)
        if (const TIMAPMessage* m = FMessages[size_t(i)].get())
            visit(*m);
}

TIMAPMessage* TIMAPModel::MessageAt(int position)
{
    if (position < 0 || position >= int(FMessages.size()))
        return nullptr;
    std::unique_ptr<TIMAPMessage>& slot = FMessages[size_t(position)];
    if (!slot)
        slot = std::make_unique<TIMAPMessage>(position);
    return slot.get();
}

const TIMAPMessage* TIMAPModel::KnownMessageAt(int position) const
{
    return position >= 0 && position < int(FMessages.size()) ? FMessages[size_t(position)].get() : nullptr;
}

bool TIMAPModel::GrowMessages(qint64 count)
{
    // The list never shrinks here: a count at or below the present size changes nothing and
    // answers false.
    if (count <= qint64(FMessages.size()))
        return false;
    FMessages.resize(size_t(count));
    return true;
}

void TIMAPModel::ClearMessages()
{
    FMessages.clear();
}

std::optional<quint32> TIMAPModel::RemoveMessage(qint64 number)
{
    if (number < 1 || number > qint64(FMessages.size()))
        return std::nullopt;
    auto at = FMessages.begin() + (number - 1);
    // A slot never filled answers UID 0, which differs from the empty answer for a bad number.
    // Removing number 3 of 5 erases slot 2, then moves positions 3 and 4 down to 2 and 3.
    const quint32 uid = *at ? (*at)->UID : 0;
    at = FMessages.erase(at);
    for (; at != FMessages.end(); ++at)
        if (*at)
            --(*at)->Position;
    return uid;
}

void TIMAPModel::SelectCompleted()
{
    QMutexLocker lock(&MessageLock);
    State = imsSelected;
    // EXISTS arrives before the tagged completion, when LastExists is already kept, so the slots
    // are made here. Clearing first matters: GrowMessages alone would keep messages of the folder
    // selected before.
    ClearMessages();
    GrowMessages(LastExists);
}

void TIMAPModel::CloseCompleted()
{
    QMutexLocker lock(&MessageLock);
    ClearMessages();
    State = imsAuthenticated;
    LastExists = 0;
}

QByteArray FlagListText(const TAnswerToken& list)
{
    QByteArray text;
    for (int i = 0; i < list.Count(); ++i) {
        if (text.isEmpty())
            text.append('\x01');
        text.append(list.ItemText(i));
        text.append('\x01');
    }
    return text;
}
