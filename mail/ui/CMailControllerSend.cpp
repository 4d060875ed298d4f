/*
 * Sends a message in a job of its own, while FSends keeps track of the running jobs.
 * SendMessageImmediately starts the job on a dated copy; its OnFinished handler updates the
 * progress display, tells the caller and drops the job. StopSends ends whatever still runs at
 * shutdown.
 */
#include "mail/ui/CMailController.h"

#include "foundation/CDateTime.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMailDate.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/FSendMail.h"
#include "shell/CMainNetworkHost.h"
#include "shell/IMailFrame.h"
#include "shell/IMessageFilters.h"
#include "shell/IProgressTasks.h"

namespace {

const QString kSending = QStringLiteral("Sending message");

} // namespace

// True means the job was started, not that the message was sent; that comes through the callback.
// Without recipients the result is false and the callback is not called.
bool TMailController::SendMessageImmediately(const TmsMessage& message, std::function<void(bool sent)> finished)
{
    if (message.Recipients.Count() == 0)
        return false;
    TmsMessage copy;
    copy.Assign(message);
    if (GetHeaderField(copy.Headers, QStringLiteral("Date")).isEmpty())
        copy.Headers << "Date: " + FormatMailDate(GetLocalZoneText(), DateTimeUtil::Now()).toUtf8();
    IProgressTasks* tasks = ProgressTasks();
    if (tasks)
        tasks->BeginOnline();
    FMain.AnimateSendMail();
    FMain.NetworkHost().DialUp.DialUp();
    UpdateStatusMessage(0, kSending + QStringLiteral("..."));
    const int row = tasks ? tasks->AddTask(kSending, nullptr) : -1;
    auto* job = new TSendMail(copy, row, NetworkHost(), tasks, MessageFilters());
    job->OnFinished = [this, job, finished = std::move(finished)](const TmsMessage& sent, bool done, bool) {
        SendMessageFinished(sent, done);
        if (finished)
            finished(done);
        FSends.removeAll(job);
        // The job is still inside its own handler here, so it is deleted later from the event
        // loop.
        job->deleteLater();
    };
    // Clears out pointers whose jobs were already deleted.
    FSends.removeAll(nullptr);
    FSends << job;
    job->start();
    return true;
}

void TMailController::SendMessageFinished(const TmsMessage&, bool sent)
{
    if (!sent)
        return;
    FMain.NetworkHost().HangUp();
    if (IProgressTasks* tasks = ProgressTasks())
        tasks->EndOnline();
    FMain.AnimateStop();
}

// The program is ending: running sends are cancelled and waited for.
void TMailController::StopSends()
{
    for (const QPointer<TSendMail>& job : std::as_const(FSends)) {
        if (!job)
            continue;
        // Without this the handler could change FSends while the loop walks it.
        job->OnFinished = nullptr;
        job->Cancel();
        job->wait();
        delete job.data();
    }
    FSends.clear();
}
