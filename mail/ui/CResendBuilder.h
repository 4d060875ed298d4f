// The answer to a stored message: a reply, a reply to all, a forward, a
// forward as attachment or a redirect, built without any window. The
// controller (CMailControllerResend.cpp) marks the source, runs the events and
// hands the answer with its parameters to a composer; this builds the message
// and those parameters from the source, the settings and the account.
#pragma once
#include "foundation/FtwColors.h"
#include "mail/model/CmsMessage.h"
#include "shell/IEvents.h"

#include <QString>
#include <QStringList>
#include <functional>

class TIndexItem;
class TtwAccount;
struct TMainSettings;

// Kinds of answer; reply to all is a reply with the reply-to-all flag.
enum TAnswerKind : int { akReply = 1, akReplyAll = 2, akForward = 3, akForwardAtt = 4, akRedirect = 5 };

// The attachment name of a message forwarded as attachment.
inline constexpr const char* kAttachedMessageName = "Attached Message.eml";

struct TResendRequest {
    TmsMessage* Source = nullptr;
    int Kind = akReply;
    bool ToAll = false;
    QString InstantText;     // typed into the instant-reply panel: sent at once
    bool AsArticle = false;  // a news follow-up
    QString ExtraAddress;    // a redirect or forward target
    QString TemplateName;    // empty: none given
    bool FromWindow = false; // a source window was given
    QString Selection;       // the text selected in that window
    // The source only carries the messages forwarded together as its parts.
    bool SourceIsBundle = false;
};

// What the builder needs of the program besides the settings.
struct TResendContext {
    const TMainSettings* Settings = nullptr;
    QString MessageFontName = QStringLiteral("Tahoma");
    int MessageFontSize = 10;
    TtwAccount* Account = nullptr;     // the answer's account
    TColor ComposerTextColour = 0;
    // The template a contact with this address names for the kind; empty for none.
    std::function<QString(const QString& address, int kind)> ContactTemplate;
    // Whether a template of that name exists (any case).
    std::function<bool(const QString& name)> TemplateExists;
};

struct TResendAnswer {
    TmsMessage Message;
    int Kind = akReply;
    bool ToAll = false;
    QString QuotePrefix;
    QString InReplyTo;
    QString References;
    QString TemplateName; // empty: none
    bool InsertSig = true;
    bool Show = true;
    QString InstantText;
};

// The triggers run before and after building (the second's code is the
// first's plus 10).
TEventTrigger ResendEventBefore(int kind, bool toAll);
TEventTrigger ResendEventAfter(int kind, bool toAll);
// The list letter ("W", "F", "B") and flag bit of the kind.
QChar ResendListLetter(int kind);
quint8 ResendFlagBit(int kind);

// "Re: ", "Re[n+1]" and "Fwd: " rules; a redirect keeps its subject.
QString ResendSubject(const QString& subject, int kind);
// The source's Reply-To as the reply list, or its sender.
QStringList ReplyList(TmsMessage& source);
// Drops the signature block found in the last 25 lines.
void StripSignature(QStringList& lines);
// Header lines at the body tag of an HTML body (or on top).
void InsertHeaderLines(QStringList& body, const QStringList& header);
// Footer lines after a defused end of an HTML body, closing tags appended.
void AppendHtmlFooter(QStringList& body, const QStringList& footer);
// "font-family: '...'; font-size: ...pt; font-color: ...;".
QString QuoteFontStyle(const TResendContext& context);

// Builds the answer. The account in the context is the one found for it.
void BuildResendAnswer(const TResendRequest& request, const TResendContext& context, TResendAnswer& answer);
// Adds a stored message as a message/rfc822 part of answer, as it leaves the
// system: whole, its stored files back among its own parts, no internal header.
void AttachLeavingMessage(TmsMessage& answer, const TmsMessage& source);
