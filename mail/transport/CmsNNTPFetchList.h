// The fetch behind the account editor's "Fetching list" window: the names of
// the newsgroups a server offers.
#pragma once
#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsTlsMode.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TCancelToken;

struct TNewsListFetch {
    // A name, or a name, a colon and a port.
    QString Host;
    QString UserName;
    QString Password;
    TmsTlsMode TlsMode = TmsTlsMode::None;
    TmsTlsOptions Tls;
    std::shared_ptr<TCancelToken> Cancel;
    // The number of groups so far, as they arrive.
    std::function<void(int count)> OnProgress;
    // The server's certificate was refused (on the fetching thread).
    std::function<void(const QString& fingerprint, const QString& reason)> OnCertificateRefused;
};

// Each LIST line cut before its first blank. A connection that fails leaves
// groups as they were and returns false with the reason; a list that breaks
// off keeps what arrived, returns true and still gives the reason.
bool FetchNewsgroupNames(const TNewsListFetch& fetch, QStringList& groups, QString* error = nullptr);
