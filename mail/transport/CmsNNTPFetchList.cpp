/*
 * Lists a news server's groups with a client of its own, gathering the names through the per-item
 * callback. It all runs on the calling thread, so the callbacks in fetch run there too, and the
 * call returns only when the list has ended or failed.
 */
#include "mail/transport/CmsNNTPFetchList.h"

#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsNNTPClient.h"

bool FetchNewsgroupNames(const TNewsListFetch& fetch, QStringList& groups, QString* error)
{
    TmsNNTPClient client;
    client.SetHost(fetch.Host);
    client.UserName = fetch.UserName;
    client.Password = fetch.Password;
    // With no user name a 480 comes back as a plain refusal instead of starting a login.
    client.Authorization = !fetch.UserName.isEmpty();
    client.TlsMode = fetch.TlsMode;
    client.Tls() = fetch.Tls;
    if (fetch.Cancel)
        client.BindCancelToken(fetch.Cancel);
    try {
        client.Connect();
    } catch (const EmsCertificateError& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        if (fetch.OnCertificateRefused)
            fetch.OnCertificateRefused(e.Fingerprint(), e.Reason());
        client.Close();
        return false;
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        client.Close();
        return false;
    }
    groups.clear();
    // The lambda refers to groups and fetch, which both outlive the local client.
    client.OnNewsgroupItemRetrieved = [&](TmsNNTPClient*, TmsNewsgroupItem* item) {
        groups << item->GroupName;
        if (fetch.OnProgress)
            fetch.OnProgress(int(groups.size()));
    };
    try {
        client.ListNewsgroups();
        // Quit logs its own exceptions, so a failed goodbye does not show up as an error of the
        // list.
        client.Quit();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        client.Close();
    }
    return true;
}
