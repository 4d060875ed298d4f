// Composer windows that record what the controller hands them, in place of
// the compose window (the real one is driven by the app tests).
#pragma once
#include "mail/model/CmsAddress.h"
#include "mail/model/CmsMessage.h"
#include "shell/IComposerService.h"

#include <memory>
#include <vector>

// Stands in for a composer window without showing anything. Setters keep their values in public
// fields, and actions without a field of their own are added to Calls in the order they happen, so
// a test can compare the whole sequence.
class TRecordingComposer final : public IComposerWindow {
public:
    bool IsStyled = true;
    TColor TextColour = 0x000080; // maroon, as the composer's body colour
    int Kind = 0, EditMode = 0;
    TComposerAnswer Answer;
    TmsMessage Source;
    TmsMessage Message;
    // Borrowed from the caller and never freed here.
    TIndexItem* Item = nullptr;
    int OpenedKind = -1;
    QString TemplateName;
    bool InsertSig = false, Show = false, Opened = false;
    // Set to false, it makes OpenMessage refuse; the arguments are recorded all the same.
    bool Accepts = true;
    TmsMailAddress RedirectFrom;
    QString AddedText;
    QStringList Calls;

    bool Styled() const override { return IsStyled; }
    TColor BodyTextColour() const override { return TextColour; }
    void SetKind(int kind) override { Kind = kind; }
    void SetEditMode(int mode) override { EditMode = mode; }
    // Copies the source message and then points Answer.Source at that copy, because the caller's
    // message may be a local that is gone when the test looks. The pointer has to be replaced
    // after the assignment, which would overwrite it. With a null source it still points at
    // Source, which keeps what it held.
    void SetAnswer(const TComposerAnswer& answer) override
    {
        Answer = answer;
        if (answer.Source)
            Source.Assign(*answer.Source);
        Answer.Source = &Source;
    }
    void SetQueueFlags(bool fromOut, bool fromDraft) override
    {
        Calls << QStringLiteral("QueueFlags %1 %2").arg(fromOut).arg(fromDraft);
    }
    void SetEditedItem(TIndexItem* item, bool) override { Item = item; }
    const TIndexItem* EditedItem() const override { return Item; }
    bool OpenMessage(TmsMessage& message, TIndexItem* item, int kind, const QString& templateName, bool insertSig,
                     bool show) override
    {
        Message.Assign(message);
        Item = item;
        OpenedKind = kind;
        TemplateName = templateName;
        InsertSig = insertSig;
        Show = show;
        Opened = Accepts;
        // An HTML message switches the composer to styled, as the real one does.
        if (message.ContentType().contains(QLatin1String("html")))
            IsStyled = true;
        return Accepts;
    }
    void InitMailTo(const QString& url, bool) override { Calls << QStringLiteral("InitMailTo ") + url; }
    void AttachFiles(const QStringList& files) override { Files << files; }
    QStringList Attachments() const override { return Files; }
    void EnableStyled() override { IsStyled = true; Calls << QStringLiteral("EnableStyled"); }
    void DisableStyled() override { IsStyled = false; Calls << QStringLiteral("DisableStyled"); }
    void KeepFormatLast() override { Calls << QStringLiteral("KeepFormatLast"); }
    void SetRedirectFrom(const TmsMailAddress& sender) override { RedirectFrom.Assign(sender); }
    // Texts are joined without a separator, so two calls give one run of text.
    void BodyAddPlainText(const QString& text) override { AddedText += text; }
    void SendMail1Click() override { Calls << QStringLiteral("Send"); }
    void ShowSaved() override { Calls << QStringLiteral("Show"); }
    void BringToFront() override { Calls << QStringLiteral("Front"); }
    void Close() override { Calls << QStringLiteral("Close"); }
    // Empty until OpenMessage has stored a message.
    QString Caption() const override { return Message.Subject; }
    QObject* Form() const override { return FormObject; }
    // Null unless a test sets it; the composer doesn't own it.
    QObject* FormObject = nullptr;

    QStringList Files;
};

class TRecordingComposers final : public IComposerService {
public:
    // Each composer has its own allocation, so the pointers handed out stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<TRecordingComposer>> Windows;
    // Copied into each composer as it is created; changing it later leaves existing ones alone.
    bool NextStyled = true;

    IComposerWindow* CreateComposer() override
    {
        Windows.push_back(std::make_unique<TRecordingComposer>());
        Windows.back()->IsStyled = NextStyled;
        return Windows.back().get();
    }
    QList<IComposerWindow*> OpenComposers() const override
    {
        QList<IComposerWindow*> open;
        // A closed composer drops out of this list but stays in Windows, so a test can still read
        // what it recorded.
        for (const auto& window : Windows)
            if (!window->Calls.contains(QStringLiteral("Close")))
                open << window.get();
        return open;
    }
    // Needs at least one composer, since back() on an empty vector is undefined.
    TRecordingComposer& Last() { return *Windows.back(); }
};
