// Interprets IMAP responses into the model and tells a listener what changed.
// Shared by the synchronous session and the component.
#pragma once
#include <QByteArray>
#include <QList>

class TIMAPMailbox;
class TIMAPModel;
struct TIMAPResponse;

class IIMAPResponseEvents {
public:
    virtual ~IIMAPResponseEvents() = default;
    // result: 0 refused (NO, BAD), 1 OK, 2 PREAUTH.
    virtual void Greeting(int result, const QByteArray& text) { (void)result; (void)text; }
    virtual void GotCapability() {}
    virtual void GotFlags(bool permanent, const QByteArray& text) { (void)permanent; (void)text; }
    virtual void GotMailbox(TIMAPMailbox* node, bool lsub) { (void)node; (void)lsub; }
    virtual void GotStatus(TIMAPMailbox* node) { (void)node; }
    virtual void NewMessageCount(qint64 count) { (void)count; }
    virtual void Expunged(int position, quint32 uid) { (void)position; (void)uid; }
    virtual void GotMessageFlags(int position, quint32 uid) { (void)position; (void)uid; }
    virtual void GotMessageStructure(int position, quint32 uid) { (void)position; (void)uid; }
    virtual void GotSearch(const QList<qint64>& numbers) { (void)numbers; }
    virtual void Alert(const QByteArray& text) { (void)text; }
    virtual void ReadOnlyChanged(bool readOnly) { (void)readOnly; }
    virtual void Bye(const QByteArray& text) { (void)text; }
    // result: 0 OK, 1 NO, 2 BAD.
    virtual void Completed(char tagLetter, qint64 tag, int result, const QByteArray& text)
    {
        (void)tagLetter; (void)tag; (void)result; (void)text;
    }
};

// Applies one untagged or tagged response; answers 0, or kImapMalformed.
// Continuation requests are the caller's.
int HandleIMAPResponse(const TIMAPResponse& response, TIMAPModel& model, IIMAPResponseEvents& events);
