// The compose window as its model reaches it: showing and hiding, closing,
// notices, questions, file and text choices, the split dialog, the caption,
// the status bar and the quote pane. The compose window implements it; the
// tests record it.
#pragma once
#include <QString>
#include <QStringList>

enum class TComposeAnswer { Yes, No, Cancel };

class IComposeHost {
public:
    virtual ~IComposeHost() = default;

    virtual bool ComposerVisible() = 0;
    virtual void HideComposer() = 0;
    // Shown when hidden, restored when minimised, focused.
    virtual void ShowComposer() = 0;
    // Closes the window through its close query.
    virtual void CloseComposer() = 0;

    // A short notice at the mouse pointer (kind 1 information, 2 warning).
    virtual void ShowBalloon(const QString& text, int kind) = 0;
    virtual void ShowError(const QString& text) = 0;
    // A confirmation; without cancel only Yes or No come back.
    virtual TComposeAnswer Ask(const QString& text, bool withCancel) = 0;
    // "Spell check canceled": true to send; askAgain false when the user
    // ticked "Please, don't ask again".
    virtual bool AskContinueSending(bool& askAgain) = 0;
    // An input box; false when cancelled.
    virtual bool InputText(const QString& title, const QString& prompt, QString& value) = 0;
    // An open dialog; empty when cancelled.
    virtual QString ChooseFile(const QString& title, const QString& filter, const QString& folder) = 0;
    // The split dialog: the part size chosen, or -1 when it was not confirmed.
    virtual int AskSplitSize(int recipients, int partSize) = 0;

    virtual void SetCaption(const QString& caption) = 0;
    virtual void SetStatusPanel(int panel, const QString& text) = 0;
    // The quote pane: its height now, and the HTML it shows.
    virtual int QuotePaneHeight() = 0;
    virtual void HideQuotePane() = 0;
    virtual void ShowQuoteHtml(const QStringList& html) = 0;
    // The header rows, menus and toolbars follow the model's state.
    virtual void StateChanged() = 0;
};
