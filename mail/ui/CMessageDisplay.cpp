#include "mail/ui/CMessageDisplay.h"

#include "foundation/CMainThreadQueue.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/FDisplayThread.h"

#include <QDir>

TMessageDisplay::TMessageDisplay(IMessageDocumentView& view, QObject* parent)
    : QObject(parent), FView(view), FParts(std::make_unique<QTemporaryDir>())
{
}

QString TMessageDisplay::PartFolder() const
{
    return FParts->isValid() ? FParts->path() + u'/' : QString();
}

void TMessageDisplay::UsePartFolderIn(const QString& base)
{
    if (base.isEmpty())
        return;
    auto parts = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("parts-XXXXXX")));
    if (parts->isValid())
        FParts = std::move(parts);
}

TMessageDisplay::~TMessageDisplay()
{
    // Joined without serving the event loop: the display goes with its window,
    // and an event served now could reach that window half torn down. A job
    // never waits on the main thread, so it ends once it sees the cancel.
    for (TDisplayThread* thread : std::as_const(FThreads)) {
        thread->disconnect(this);
        thread->Cancel();
        thread->wait();
        delete thread;
    }
}

int TMessageDisplay::Show(const TmsMessage& message, TDocumentInput input)
{
    Cancel();
    input.InvitationBase = int(FInvitations.size());
    auto* thread = new TDisplayThread(message, std::move(input), ++FRequest, this);
    thread->PartFolder = PartFolder();
    // Handed over in an order the race checker sees; a queued connection goes
    // through Qt's own queue, which it does not.
    connect(
        thread, &QThread::finished, this,
        [this, thread] { QueueOnMainThread(this, [this, thread] { Forget(thread); }); }, Qt::DirectConnection);
    FThreads << thread;
    FCurrent = thread;
    thread->start();
    return FRequest;
}

void TMessageDisplay::Cancel()
{
    if (FCurrent)
        FCurrent->Cancel();
    FCurrent = nullptr;
    if (OnStatus)
        OnStatus(kDisplayStatusKind, QString());
}

void TMessageDisplay::Forget(TDisplayThread* thread)
{
    // A job stopped from outside (the program closing) ends without handing over.
    if (FCurrent == thread)
        FCurrent = nullptr;
    FThreads.removeOne(thread);
    thread->wait();
    thread->deleteLater();
}

void TMessageDisplay::ShowProgress(int percent)
{
    if (OnProgress)
        OnProgress(percent);
}

void TMessageDisplay::HandOver(int request, TDocumentResult result)
{
    if (OnStatus)
        OnStatus(kDisplayStatusKind, QString());
    if (!FCurrent || request != FRequest)
        return;
    FCurrent = nullptr;
    FInvitations << result.Invitations;
    if (result.Monospace)
        FView.SetDocumentFonts(MonoFont, MonoFontSize, MonoFont, MonoFontSize);
    else
        FView.SetDocumentFonts(result.FontName, result.FontSize, MonoFont, MonoFontSize);
    // The document is Unicode; stray NUL and 0x01 characters would end it early.
    QString html = result.Lines.join(QStringLiteral("\r\n"));
    html.remove(QChar(0)).remove(QChar(1));
    FView.LoadDocument(html, result.ContentIds, result.PictureKey);
    FView.ShowContent();
}

QString BaseWithoutPage(const QString& base)
{
    static const char* const kPages[] = {".htm", ".html", ".php", ".php3", ".asp", ".pl", ".exe", ".c"};
    const QString lower = base.toLower();
    bool page = false;
    for (const char* ext : kPages)
        page = page || lower.endsWith(QLatin1String(ext));
    if (!page)
        return base;
    const qsizetype slash = base.lastIndexOf(u'/');
    return slash < 0 ? QString() : base.left(slash + 1);
}
