// The "Fetching list" window: reads the newsgroups a server offers on a
// worker while it shows the count so far; Cancel ends the fetch.
#pragma once
#include "mail/ui/CAccountEditor.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class TCancelToken;

class TFrmNNTPFetchList : public QDialog {
    Q_OBJECT
public:
    explicit TFrmNNTPFetchList(QWidget* parent = nullptr);
    ~TFrmNNTPFetchList() override;

    // Set by the caller before StartFetch.
    TNewsgroupFetch Fetch;
    QWidget* CallerWindow = nullptr;
    // One group name a line after the fetch; what arrived stays when it broke off.
    QStringList FetchedGroups;
    // Why the connection failed or the list broke off; empty when it did not.
    QString LastError;
    // Set when the server's certificate was refused.
    QString RefusedFingerprint, RefusedReason;

    // Shows the window while the fetch runs; raises nothing.
    void StartFetch();
    void BtnCancelClick();
    // A window of its own for one fetch; its groups. A refused certificate the
    // fetch's ApproveCertificate trusts is tried once more.
    static QStringList FetchGroups(const TNewsgroupFetch& fetch, QWidget* caller);
    // Tests look at the running window.
    static inline std::function<void(TFrmNNTPFetchList&)> OnFetchStarted;

    QProgressBar* ProgressBar = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    void NNTPWork(int count);

    std::shared_ptr<TCancelToken> FCancel;
};
