// What lower layers need to say to or ask of the user. The forms layer binds a
// window implementation; headless runs use the console one; tests record.
// Call from the main thread; a worker goes through TWorkerThread::Synchronize.
#pragma once
#include "foundation/CScopedBinding.h"

#include <QString>
#include <QStringList>

enum class TMessageKind { Information, Warning, Error, Confirmation };

// Buttons of a question, as a set of flags; the answer is one of them.
enum TPromptButton : int {
    pbNone = 0,
    pbOK = 1,
    pbCancel = 2,
    pbYes = 4,
    pbNo = 8,
    pbAbort = 16,
    pbRetry = 32,
    pbIgnore = 64,
    pbAll = 128, // Yes to All
    pbNoToAll = 256,
};

// Windows that a lower layer asks for but cannot open itself.
enum class TWindowRequestKind {
    OpenMessageFile,  // argument: a message file to show in the message window
    EditAddress,      // argument: an address to edit in the address book
    OpenFolder,       // argument: a mailbox path to show in the folder window
    NewMessage,       // argument: addressee (mailto text)
};

struct TWindowRequest {
    TWindowRequestKind Kind;
    QString Argument;
};

class IUiPrompts {
public:
    virtual ~IUiPrompts() = default;

    virtual void ShowMessage(const QString& text, TMessageKind kind) = 0;

    // Returns the pressed button. When dontAskAgain is given, the question shows
    // the "Please, don't ask again" box and writes its state back.
    virtual int Ask(const QString& text, TMessageKind kind, int buttons, int defaultButton,
                    bool* dontAskAgain = nullptr) = 0;

    // The password prompt; false when the user cancelled.
    virtual bool AskPassword(const QString& caption, const QString& prompt, QString& password) = 0;

    // Asks for a line of text; false when cancelled.
    virtual bool AskText(const QString& caption, const QString& prompt, QString& value) = 0;

    // A short notice near the pointer that goes away by itself.
    virtual void ShowNotice(const QString& text) = 0;

    // Status-bar text of the given kind (kind 6 is start-up progress).
    virtual void SetStatusText(int kind, const QString& text) = 0;

    virtual void RequestWindow(const TWindowRequest& request) = 0;
};

// The prompts in force; never null (the console prompts until another is set).
IUiPrompts& UiPrompts();
// Answers the prompts it replaced (null: the console ones).
IUiPrompts* SetUiPrompts(IUiPrompts* prompts);
