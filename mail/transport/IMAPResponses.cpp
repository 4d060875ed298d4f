/*
 * Applies each parsed response to the model and then tells the listener through events.
 * HandleIMAPResponse sends tagged and untagged responses down separate paths, which share the
 * handling of bracketed response codes. Events go out after the handlers release the model's
 * locks, so a listener may call the model's locking methods. State decides what counts: EXISTS and
 * FETCH touch the message list only once a mailbox is selected. A non-zero answer means the
 * response had the wrong shape.
 */
#include "IMAPResponses.h"
#include "IMAPModel.h"
#include "IMAPReader.h"
#include "IMAPDates.h"

#include <algorithm>

namespace {

// A status line without text, such as "A7 OK", ends in an atom, so the answer is empty.
QByteArray LastString(const TAnswerToken& list)
{
    const TAnswerToken* last = list.Item(list.Count() - 1);
    return last && last->Kind() == TAnswerToken::kString ? last->Text() : QByteArray();
}

// A bracketed response code and the text after it.
void HandleResponseCode(const TAnswerToken& code, const QByteArray& text, TIMAPModel& model,
                        IIMAPResponseEvents& events)
{
    // Codes without a case here leave the model as it is; a code list with no first item counts as
    // 0 and lands in default.
    switch (code.Item(0) ? code.Item(0)->Code() : 0) {
    case ImapCode::Alert:
        events.Alert(text);
        break;
    case ImapCode::PermanentFlags:
        if (const TAnswerToken* flags = code.Item(1); flags && flags->IsList()) {
            model.PermanentFlagsText = FlagListText(*flags);
            events.GotFlags(true, model.PermanentFlagsText);
        }
        break;
    case ImapCode::ReadOnly:
        model.ReadOnly = true;
        events.ReadOnlyChanged(true);
        break;
    case ImapCode::ReadWrite:
        model.ReadOnly = false;
        events.ReadOnlyChanged(false);
        break;
    case ImapCode::UIDValidity:
        model.UIDValidity = quint32(code.ItemNumber(1));
        break;
    case ImapCode::UIDNext:
        model.UIDNext = quint32(code.ItemNumber(1));
        break;
    case ImapCode::HighestModSeq:
        // Negative numbers count as 0, the value for no CONDSTORE; the cast alone would turn -1
        // into a huge sequence number.
        model.HighestModSeq = quint64(std::max<qint64>(0, code.ItemNumber(1)));
        break;
    case ImapCode::NoModSeq:
        model.HighestModSeq = 0;
        break;
    default:
        break;
    }
}

void HandleCodeAfter(const TAnswerToken& list, int index, TIMAPModel& model, IIMAPResponseEvents& events)
{
    // The index is 1 for an untagged response and 2 for a tagged one, where the tag's number takes
    // a place. Anything but a bracket list there is left alone.
    const TAnswerToken* code = list.Item(index);
    if (code && code->Kind() == TAnswerToken::kBracketList)
        HandleResponseCode(*code, LastString(list), model, events);
}

void HandleExists(qint64 count, TIMAPModel& model, IIMAPResponseEvents& events)
{
    // Kept in every state: during a SELECT the count comes before the tagged OK, and
    // SelectCompleted sizes the list from it.
    model.LastExists = count;
    if (model.State != imsSelected || model.ClosePending)
        return;
    bool grew;
    {
        // The lock ends with this block, before the event. A QMutex cannot be locked again by its
        // holder, so a listener asking for MessageCount would otherwise hang.
        QMutexLocker lock(&model.MessageLock);
        grew = model.GrowMessages(count);
    }
    if (grew)
        events.NewMessageCount(count);
}

void HandleExpunge(qint64 number, TIMAPModel& model, IIMAPResponseEvents& events)
{
    std::optional<quint32> uid;
    {
        QMutexLocker lock(&model.MessageLock);
        // Sequence numbers close up at once: after "3 EXPUNGE" the old message 4 is number 3, and
        // the server's next line already counts that way.
        uid = model.RemoveMessage(number);
    }
    if (model.LastExists > 0)
        --model.LastExists;
    // A message no FETCH told about is reported too, with UID 0; a number out of range is not.
    if (uid)
        events.Expunged(int(number - 1), *uid);
}

void HandleFetch(qint64 number, const TAnswerToken* items, TIMAPModel& model, IIMAPResponseEvents& events)
{
    if (model.State != imsSelected)
        return;
    bool grew;
    {
        QMutexLocker lock(&model.MessageLock);
        // A FETCH may name a message beyond the known count, and the list then grows to include
        // it.
        grew = model.GrowMessages(number);
    }
    if (grew)
        events.NewMessageCount(number);
    if (!items || !items->IsList())
        return;
    bool flags = false;
    bool structure = false;
    quint32 uid = 0;
    int position = int(number - 1);
    {
        QMutexLocker lock(&model.MessageLock);
        // Looked up only now because the lock was free during the event, and the list may have
        // changed. Number 0 gives position -1 and stops here too.
        TIMAPMessage* m = model.MessageAt(position);
        if (!m)
            return;
        // A pair of the wrong shape ends the walk; what came before it stays.
        for (int i = 0; i + 1 < items->Count(); i += 2) {
            // Items come as name and value: in (UID 7 FLAGS (\Seen)) index 0 names the UID and
            // index 1 holds 7. An odd last item has no value and is not reached.
            const TAnswerToken& value = *items->Item(i + 1);
            int code = items->Item(i)->Code();
            if (code == ImapCode::Envelope) {
                if (!value.IsList())
                    break;
                m->ParseEnvelope(value);
            } else if (code == ImapCode::Flags) {
                if (!value.IsList())
                    break;
                m->SetFlags(value);
                flags = true;
            } else if (code == ImapCode::InternalDate) {
                if (value.Kind() != TAnswerToken::kString)
                    break;
                try {
                    m->InternalDate = ParseInternalDate(value.Text());
                } catch (const std::exception&) {
                    break; // a date that cannot exist
                }
                m->PresentBits |= TIMAPMessage::kInternalDate;
            } else if (code == ImapCode::Rfc822Size) {
                if (value.Kind() != TAnswerToken::kNumber)
                    break;
                m->Size = value.Number();
                m->PresentBits |= TIMAPMessage::kSize;
            } else if (code == ImapCode::Body || code == ImapCode::BodyStructure) {
                if (!value.IsList())
                    continue; // BODY with a literal is message data, not a structure
                m->ParseBodyStructure(value);
                structure = true;
            } else if (code == ImapCode::UID) {
                if (value.Kind() != TAnswerToken::kNumber)
                    break;
                m->UID = quint32(value.Number());
                m->PresentBits |= TIMAPMessage::kUid;
            }
        }
        // Read after the walk, so the events carry the UID even when it came behind FLAGS; it is 0
        // while unknown.
        uid = m->UID;
    }
    if (flags)
        events.GotMessageFlags(position, uid);
    if (structure)
        events.GotMessageStructure(position, uid);
}

int HandleList(const TAnswerToken& list, bool lsub, TIMAPModel& model, IIMAPResponseEvents& events)
{
    const TAnswerToken* attributes = list.Item(1);
    // The count is tested first, since attributes may be null in a shorter line. The four items
    // are keyword, attributes, delimiter and name.
    if (list.Count() < 4 || !attributes->IsList())
        return kImapMalformed;
    QByteArray delimiterText = list.ItemText(2);
    char delimiter = delimiterText.isEmpty() ? 0 : delimiterText.at(0);
    // An LSUB answer leaves the connection's delimiter alone, though its own is still passed on
    // with the name.
    if (delimiter && !lsub)
        model.Delimiter = delimiter;
    QByteArray name = list.ItemText(3);
    if (name.isEmpty())
        return 0; // LIST "" "" answers the delimiter alone
    QByteArray attributeText;
    for (int i = 0; i < attributes->Count(); ++i)
        attributeText += attributes->ItemText(i).trimmed() + '\x01';
    TIMAPMailbox* node = model.AddListedMailbox(name, attributeText, delimiter, lsub);
    if (node)
        events.GotMailbox(node, lsub);
    return 0;
}

void HandleStatus(const TAnswerToken& list, TIMAPModel& model, IIMAPResponseEvents& events)
{
    const TAnswerToken* values = list.Item(2);
    if (!values || !values->IsList())
        return;
    // Fields stay at -1 unless the server sent them, which lets the node below keep its old
    // values: (MESSAGES 3) changes Messages alone.
    TIMAPStatus status;
    status.Mailbox = list.ItemText(1);
    for (int i = 0; i + 1 < values->Count(); i += 2) {
        qint64 v = values->ItemNumber(i + 1);
        switch (values->Item(i)->Code()) {
        case ImapCode::UIDValidity: status.UIDValidity = v; break;
        case ImapCode::Unseen: status.Unseen = v; break;
        case ImapCode::Messages: status.Messages = v; break;
        case ImapCode::Recent: status.Recent = v; break;
        case ImapCode::UIDNext: status.UIDNext = v; break;
        default: break;
        }
    }
    model.LastStatus = status;
    // FindMailbox takes MailboxLock itself, so the lock for the update can only come after it.
    TIMAPMailbox* node = model.FindMailbox(status.Mailbox);
    if (!node)
        return;
    {
        QMutexLocker lock(&model.MailboxLock);
        if (status.UIDValidity >= 0) node->UIDValidity = quint32(status.UIDValidity);
        if (status.Unseen >= 0) node->Unseen = quint32(status.Unseen);
        if (status.Messages >= 0) node->Messages = quint32(status.Messages);
        if (status.Recent >= 0) node->Recent = quint32(status.Recent);
        if (status.UIDNext >= 0) node->UIDNext = quint32(status.UIDNext);
    }
    events.GotStatus(node);
}

void HandleCapability(const TAnswerToken& list, TIMAPModel& model, IIMAPResponseEvents& events)
{
    if (model.CapabilitiesFrozen)
        return;
    model.ClearCapabilities();
    for (int i = 1; i < list.Count(); ++i) {
        const TAnswerToken* t = list.Item(i);
        if (t->Code() == ImapCode::AuthPrefix) {
            // Upper case because HasAuthMechanism looks for an upper-cased name. Mechanisms do not
            // enter Capabilities.
            model.AuthMechanisms.append(t->Text().toUpper());
            continue;
        }
        if (t->Code() == ImapCode::IMAP4)
            model.HasImap4 = true;
        else if (t->Code() == ImapCode::IMAP4rev1)
            model.HasImap4rev1 = true;
        if (t->Kind() == TAnswerToken::kAtom || t->Kind() == TAnswerToken::kString)
            model.Capabilities.append(t->Text());
    }
    events.GotCapability();
}

int HandleUntagged(const TAnswerToken& list, TIMAPModel& model, IIMAPResponseEvents& events)
{
    const TAnswerToken& first = *list.Item(0);
    if (first.Kind() == TAnswerToken::kNumber) {
        if (list.Count() < 2)
            return kImapMalformed;
        switch (list.Item(1)->Code()) {
        case ImapCode::Expunge: HandleExpunge(first.Number(), model, events); break;
        case ImapCode::Fetch: HandleFetch(first.Number(), list.Item(2), model, events); break;
        case ImapCode::Exists: HandleExists(first.Number(), model, events); break;
        default: break;
        }
        return 0;
    }
    int code = first.Code();
    bool status = code == ImapCode::OK || code == ImapCode::NO || code == ImapCode::BAD || code == ImapCode::Preauth;
    if (status && model.GreetingPending) {
        model.GreetingPending = false;
        // 1 is an ordinary OK, 2 a connection already authenticated (PREAUTH), 0 a refusal, whose
        // bracketed code is not handled.
        int result = code == ImapCode::OK ? 1 : code == ImapCode::Preauth ? 2 : 0;
        if (result)
            HandleCodeAfter(list, 1, model, events);
        events.Greeting(result, LastString(list));
        return 0;
    }
    switch (code) {
    case ImapCode::OK:
    case ImapCode::NO:
    case ImapCode::BAD:
    case ImapCode::Preauth:
        HandleCodeAfter(list, 1, model, events);
        break;
    case ImapCode::BYE:
        HandleCodeAfter(list, 1, model, events);
        events.Bye(LastString(list));
        break;
    case ImapCode::Capability:
        HandleCapability(list, model, events);
        break;
    case ImapCode::Flags:
        if (const TAnswerToken* flags = list.Item(1); flags && flags->IsList()) {
            model.FlagsText = FlagListText(*flags);
            events.GotFlags(false, model.FlagsText);
        }
        break;
    case ImapCode::List:
    case ImapCode::LSub:
        return HandleList(list, code == ImapCode::LSub, model, events);
    case ImapCode::Search: {
        QList<qint64> numbers;
        // Only numbers are taken: from "SEARCH 2 5 (MODSEQ 9)" the event gets 2 and 5. An empty
        // result is still reported.
        for (int i = 1; i < list.Count(); ++i)
            if (list.Item(i)->Kind() == TAnswerToken::kNumber)
                numbers.append(list.Item(i)->Number());
        events.GotSearch(numbers);
        break;
    }
    case ImapCode::Status:
        HandleStatus(list, model, events);
        break;
    default:
        break;
    }
    return 0;
}

int HandleTagged(const TIMAPResponse& response, const TAnswerToken& list, TIMAPModel& model,
                 IIMAPResponseEvents& events)
{
    const TAnswerToken* tag = list.Item(0);
    const TAnswerToken* result = list.Item(1);
    // The reader has split the tag: "A7 NO" arrives as the letter A in TagLetter, then the number
    // 7 and the atom NO.
    if (!tag || tag->Kind() != TAnswerToken::kNumber || !result)
        return kImapMalformed;
    int code = result->Code();
    if (code != ImapCode::OK && code != ImapCode::NO && code != ImapCode::BAD)
        return kImapMalformed;
    HandleCodeAfter(list, 2, model, events);
    // OK, NO and BAD are 1, 2 and 3, so the listener gets 0, 1 or 2. The response code was handled
    // first, so the model already holds its values when the command completes.
    events.Completed(response.TagLetter, tag->Number(), code - ImapCode::OK, LastString(list));
    return 0;
}

} // namespace

int HandleIMAPResponse(const TIMAPResponse& response, TIMAPModel& model, IIMAPResponseEvents& events)
{
    // A continuation carries its text outside the tokens; it changes nothing here and leaves the
    // greeting pending.
    if (!response.Tokens || response.Type == TIMAPResponse::Continuation)
        return 0;
    int result = response.Type == TIMAPResponse::Tagged ? HandleTagged(response, *response.Tokens, model, events)
                                                         : HandleUntagged(*response.Tokens, model, events);
    // HandleUntagged clears the flag itself for a status greeting, so that Greeting is not called
    // twice. A malformed response leaves the flag set.
    if (result == 0 && model.GreetingPending) {
        // Whatever came first counts as the greeting.
        model.GreetingPending = false;
        events.Greeting(1, {});
    }
    return result;
}
