// One message window's display: it starts a display job per request, keeps
// only the newest, and hands the finished document to the window's view
// (fonts, the document cleaned of NUL and 0x01, the content panel shown).
#pragma once
#include "mail/ui/CMessageDocument.h"

#include <QObject>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class TDisplayThread;
class TmsMessage;

// What the display asks of the window's viewer.
class IMessageDocumentView {
public:
    virtual ~IMessageDocumentView() = default;
    virtual void SetDocumentFonts(const QString& family, int pointSize, const QString& monoFamily, int monoPointSize) = 0;
    // The document, the content-id map its "cid:" sources resolve through and
    // the key of its "remotepicture:" addresses.
    virtual void LoadDocument(const QString& html, const QStringList& contentIds, const QString& pictureKey) = 0;
    virtual void ShowContent() = 0;
};

// The status kind of "Press ESC to cancel..." while a document is built.
inline constexpr int kDisplayStatusKind = 8;

class TMessageDisplay : public QObject {
public:
    explicit TMessageDisplay(IMessageDocumentView& view, QObject* parent = nullptr);
    // Cancels the jobs and waits for them.
    ~TMessageDisplay() override;

    // The message font for monospace display ([Program] MessageMonoFont and size).
    QString MonoFont = QStringLiteral("Courier New");
    int MonoFontSize = 10;
    std::function<void(int kind, const QString& text)> OnStatus;
    std::function<void(int percent)> OnProgress;

    // Starts a job for the message; the document of any earlier request never
    // reaches the view. Answers the request's number.
    int Show(const TmsMessage& message, TDocumentInput input);
    // Esc, or the window lets go: the running job's document is dropped and
    // the view keeps what it shows.
    void Cancel();
    bool Busy() const { return FCurrent != nullptr; }
    int CurrentRequest() const { return FRequest; }
    // The private folder the shown messages' parts are saved into; made
    // anew inside base (the program's run folder) when given.
    QString PartFolder() const;
    void UsePartFolderIn(const QString& base);
    // The invitations of the documents shown, in the numbers their forms carry.
    const QStringList& Invitations() const { return FInvitations; }

    // From the job, on the main thread.
    void ShowProgress(int percent);
    void HandOver(int request, TDocumentResult result);

private:
    void Forget(TDisplayThread* thread);

    IMessageDocumentView& FView;
    QList<TDisplayThread*> FThreads;
    TDisplayThread* FCurrent = nullptr;
    int FRequest = 0;
    QStringList FInvitations;
    std::unique_ptr<QTemporaryDir> FParts;
};

// The viewer's base with a page name at its end cut back to its folder
// ("http://x/a/page.php3" to "http://x/a/"); a base without "/" becomes empty.
QString BaseWithoutPage(const QString& base);
