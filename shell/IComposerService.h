// The composer windows as the mail controller opens them: a new message, a
// stored message of Out or Draft, and every answer the reply builder makes.
// The composer's binding in app/ implements it over the compose window; the
// controller only prepares the message and the composer's parameters.
#pragma once
#include "foundation/FtwColors.h"

#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class TIndexItem;
class TmsMailAddress;
class TmsMessage;

// What an answer tells its composer before the message is opened.
struct TComposerAnswer {
    int Kind = 0;                    // TResendKind
    const TmsMessage* Source = nullptr; // copied by the composer
    QString QuotePrefix;
    QString InReplyTo;
    QString References;
    quint8 SourceFlags = 0;          // the source item's flags before marking
};

// One composer window; it goes when the window closes.
class IComposerWindow {
public:
    virtual ~IComposerWindow() = default;

    // Styled unless its plain-format item is on.
    virtual bool Styled() const = 0;
    virtual TColor BodyTextColour() const = 0;
    // Kind 0 a new message, 6 edit as new; edit mode 2 a template, 3 a stored message.
    virtual void SetKind(int kind) = 0;
    virtual void SetEditMode(int mode) = 0;
    virtual void SetAnswer(const TComposerAnswer& answer) = 0;
    // Where a stored message came from ("opened from Out", "opened from Draft").
    virtual void SetQueueFlags(bool fromOut, bool fromDraft) = 0;
    // The stored item being edited, and with replaces the copy it replaces.
    virtual void SetEditedItem(TIndexItem* item, bool replaces) = 0;
    virtual const TIndexItem* EditedItem() const = 0;
    // The template by name (none when no template has it).
    virtual bool OpenMessage(TmsMessage& message, TIndexItem* item, int kind, const QString& templateName,
                             bool insertSig, bool show) = 0;
    virtual void InitMailTo(const QString& url, bool decode) = 0;
    virtual void AttachFiles(const QStringList& files) = 0;
    virtual QStringList Attachments() const = 0;
    virtual void EnableStyled() = 0;
    virtual void DisableStyled() = 0;
    // Closing it leaves the program's last-used format as it was.
    virtual void KeepFormatLast() = 0;
    // A redirect keeps the source's sender; the From field shows it, disabled.
    virtual void SetRedirectFrom(const TmsMailAddress& sender) = 0;
    virtual void BodyAddPlainText(const QString& text) = 0;
    virtual void SendMail1Click() = 0;
    // Shown, with nothing unsaved.
    virtual void ShowSaved() = 0;
    virtual void BringToFront() = 0;
    virtual void Close() = 0;
    virtual QString Caption() const = 0;
    // The window itself, as a command's sender names it.
    virtual QObject* Form() const = 0;
};

class IComposerService {
public:
    virtual ~IComposerService() = default;
    // A new composer, registered in the open-window list, not yet shown.
    virtual IComposerWindow* CreateComposer() = 0;
    // The open composers, oldest first.
    virtual QList<IComposerWindow*> OpenComposers() const = 0;
};

// The bound composers, or null.
IComposerService* ComposerService();
IComposerService* SetComposerService(IComposerService* service);
