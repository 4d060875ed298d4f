/*
 * Fetches the names of a news server's groups on a worker thread while a small dialog shows the
 * running count. StartFetch copies the connection data into the worker, turns a local event loop
 * until the thread ends, then copies groups, error and refused certificate into the dialog's
 * fields. FetchGroups wraps this for one call and may run StartFetch a second time with a
 * certificate the caller approved. Dialog and worker share a cancel token, held in FCancel while a
 * fetch runs.
 */
#include "mail/ui/forms/FNNTPFetchList.h"

#include "foundation/CWorkerThread.h"
#include "mail/transport/CmsNNTPFetchList.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Maps the number in SslIn: 2 gives StartTls, 1 gives Implicit, and 0 or any other value gives no
// TLS.
TmsTlsMode TlsModeOf(int sslIn)
{
    return sslIn == 2 ? TmsTlsMode::StartTls : sslIn == 1 ? TmsTlsMode::Implicit : TmsTlsMode::None;
}

// Runs the fetch; the window hears of each count through the main thread.
class TFetchWorker final : public TWorkerThread {
public:
    TNewsListFetch Fetch;
    QStringList Groups;
    QString Error;
    QString RefusedFingerprint, RefusedReason;

    void run() override
    {
        Fetch.Cancel = CancelToken();
        Fetch.OnCertificateRefused = [this](const QString& fingerprint, const QString& reason) {
            RefusedFingerprint = fingerprint;
            RefusedReason = reason;
        };
        // A failure that brings no text gets one here, because StartFetch reads an empty Error as
        // success.
        if (!FetchNewsgroupNames(Fetch, Groups, &Error) && Error.isEmpty())
            Error = QStringLiteral("The server could not be reached.");
    }
};

} // namespace

TFrmNNTPFetchList::TFrmNNTPFetchList(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmNNTPFetchList"));
    setWindowTitle(QStringLiteral("Fetching list"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Fetching the list of available newsgroups...")));
    ProgressBar = new QProgressBar;
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(true);
    ProgressBar->setFormat(QStringLiteral("0"));
    layout->addWidget(ProgressBar);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"));
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(BtnCancel);
    row->addStretch();
    layout->addLayout(row);
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
}

TFrmNNTPFetchList::~TFrmNNTPFetchList() = default;

void TFrmNNTPFetchList::NNTPWork(int count)
{
    ProgressBar->setFormat(QString::number(count));
    ProgressBar->update();
}

void TFrmNNTPFetchList::BtnCancelClick()
{
    if (FCancel)
        FCancel->Cancel();
    close();
}

void TFrmNNTPFetchList::StartFetch()
{
    TFetchWorker worker;
    worker.Fetch.Host = Fetch.Host;
    worker.Fetch.UserName = Fetch.UserName;
    worker.Fetch.Password = Fetch.Password;
    worker.Fetch.TlsMode = TlsModeOf(Fetch.SslIn);
    worker.Fetch.Tls.TrustedFingerprint = Fetch.TrustedCert;
    QPointer<TFrmNNTPFetchList> self(this);
    worker.Fetch.OnProgress = [&worker, self](int count) {
        // Widgets may be touched only on the main thread, so the count goes through Queue; the
        // QPointer makes a late call do nothing once the dialog is gone.
        worker.Queue([self, count] {
            if (self)
                self->NNTPWork(count);
        });
    };
    FCancel = worker.CancelToken();
    show();
    if (OnFetchStarted)
        OnFetchStarted(*this);
    QEventLoop loop;
    connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker.start();
    // The quit signal arrives queued from the other thread, so one sent between this test and exec
    // still ends the loop.
    if (!worker.isFinished())
        loop.exec();
    worker.wait();
    FCancel.reset();
    // A fetch that failed without a single name leaves the earlier FetchedGroups alone; a partial
    // list replaces it.
    if (!worker.Groups.isEmpty() || worker.Error.isEmpty())
        FetchedGroups = worker.Groups;
    LastError = worker.Error;
    RefusedFingerprint = worker.RefusedFingerprint;
    RefusedReason = worker.RefusedReason;
    close();
    if (CallerWindow) {
        CallerWindow->raise();
        CallerWindow->activateWindow();
    }
}

QStringList TFrmNNTPFetchList::FetchGroups(const TNewsgroupFetch& fetch, QWidget* caller)
{
    TFrmNNTPFetchList window(caller);
    window.Fetch = fetch;
    window.CallerWindow = caller;
    window.StartFetch();
    if (!window.RefusedFingerprint.isEmpty() && fetch.ApproveCertificate &&
        fetch.ApproveCertificate(window.RefusedFingerprint, window.RefusedReason)) {
        // The approved fingerprint counts for this window's second attempt only; the caller's
        // fetch is const and stays as it was.
        window.Fetch.TrustedCert = window.RefusedFingerprint;
        window.RefusedFingerprint.clear();
        window.StartFetch();
    }
    return window.FetchedGroups;
}
