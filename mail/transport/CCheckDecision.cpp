/*
 * Turns an account's rules and the facts of one message into flags that say whether to download
 * it, delete it, leave it or keep only its headers. DecideHeaders starts from download plus
 * delete, then applies size, the leave-on-server rules, the feed rule and the recipient filters in
 * that order, so a later step can undo an earlier one. The other functions adjust flags already
 * decided or tell whether a known message needs another look. No decision is kept between calls:
 * everything travels in the arguments and results.
 */
#include "mail/transport/CCheckDecision.h"

#include "mail/model/CAccounts.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Half a day of slack is added: with LeaveMailDays at 1, an age of 1.5 stays and 1.6 has expired.
// Without a date, or with zero days, nothing expires.
bool Expired(const TCheckRules& rules, const std::optional<double>& ageDays)
{
    return rules.LeaveMail && rules.LeaveUntilDaysEnabled && rules.LeaveMailDays > 0 && ageDays &&
           *ageDays > rules.LeaveMailDays + 0.5;
}

// The address of "Name <a@b>", or the entry itself.
QString BareAddress(const QString& entry)
{
    // In "Name <a@b>" open is 5 and close is 9, so mid(6, 3) gives "a@b". "<>" gives an empty
    // text.
    const qsizetype open = entry.lastIndexOf(u'<');
    const qsizetype close = entry.lastIndexOf(u'>');
    if (open >= 0 && close > open)
        return entry.mid(open + 1, close - open - 1).trimmed();
    return entry.trimmed();
}

void ApplyServerItem(const TServerItemFacts& item, THeaderDecision& d)
{
    if (!item.Found)
        return;
    d.KnownOnServer = true;
    if (!item.Fetched) {
        // Known by its headers only so far: fetched whole now.
        d.MarkFetched = true;
        // Assigned rather than added, which also drops cfTooBig and the default cfDelete: the
        // message comes whole and is deleted only on request.
        d.Flags = cfDownload | (item.DeleteRequested ? cfDelete : 0);
        return;
    }
    // Already fetched, so not downloaded again unless requested below. A default cfDelete stays,
    // so old copies leave the server once LeaveMail is off.
    d.Flags &= ~cfDownload;
    if (item.DeleteRequested)
        d.Flags |= cfDelete;
    if (item.DownloadRequested)
        d.Flags |= cfDownload;
}

void ApplyLeaveRules(const TCheckRules& rules, const TMessageFacts& facts, THeaderDecision& d)
{
    // Must run before the server item is applied, or it would wipe out a delete request stored
    // there.
    if (rules.LeaveMail) {
        d.Trace << QStringLiteral("  * LeaveOnServer enabled, LEAVE");
        d.Flags &= ~cfDelete;
    }
    ApplyServerItem(facts.ServerItem, d);
    if (d.KnownOnServer) {
        // Only a fetched item can still have cfTooBig here, since the flags of an unfetched one
        // were replaced.
        if (d.Flags & cfTooBig)
            d.Flags |= cfTooBigRecorded;
        if (d.Flags & cfDelete) {
            d.Trace << QStringLiteral("   Remove message from LMOS") << QStringLiteral("    * Message downloaded before, DEL");
            d.RemoveServerItem = !rules.Rss;
        }
    }
    // Of a too big message only the headers are kept, so age alone does not delete it.
    if (!(d.Flags & cfTooBig) && Expired(rules, facts.AgeDays)) {
        d.Flags |= cfDelete;
        d.Trace << QStringLiteral("   * Message expired, DEL");
    }
}

bool AnyRecipientMatches(const TMessageFacts& facts, const QString& commaText)
{
    return AddressListMatches(facts.To, commaText) || AddressListMatches(facts.Cc, commaText);
}

} // namespace

TCheckRules TCheckRules::FromAccount(const TtwAccount& account)
{
    TCheckRules rules;
    rules.SkipBig = account.SkipBig;
    rules.SkipBigSize = account.SkipBigSize;
    rules.LeaveMail = account.LeaveMail;
    rules.LeaveUntilDaysEnabled = account.LeaveUntilDaysEnabled;
    rules.LeaveMailDays = account.LeaveMailDays;
    rules.IncludeFilter = account.IncludeFilter;
    rules.IncludeDownload = account.IncludeDownload;
    rules.ExcludeFilter = account.ExcludeFilter;
    rules.ExcludeDownload = account.ExcludeDownload;
    rules.Rss = account.Protocol == apRSS;
    return rules;
}

qint64 HeaderThreshold(const TCheckRules& rules)
{
    // 6144 is the ceiling: a SkipBigSize of 50 (51200 bytes) leaves it alone, 2 lowers it to 2048,
    // and a negative one gives 0.
    qint64 threshold = 6144;
    if (rules.SkipBig)
        threshold = std::min(threshold, std::max<qint64>(0, qint64(rules.SkipBigSize) * 1024));
    return threshold;
}

bool IsTooBig(const TCheckRules& rules, qint64 size)
{
    // The limit itself still passes: at 50 kilobytes, 51200 bytes is not too big and 51201 is.
    // Widening before the multiplication avoids int overflow.
    return rules.SkipBig && size > qint64(rules.SkipBigSize) * 1024;
}

THeaderDecision DecideHeaders(const TCheckRules& rules, const TMessageFacts& facts)
{
    THeaderDecision d;
    d.Flags = cfDownload | cfDelete;
    if (IsTooBig(rules, facts.Size)) {
        d.Trace << QStringLiteral("  * Message too big (%1 vs %2), LEAVE")
                       .arg(facts.Size)
                       .arg(qint64(rules.SkipBigSize) * 1024);
        d.Flags = cfTooBig;
    }
    // Items from earlier checks count even with LeaveMail off. With an empty list and LeaveMail
    // off, the default delete stands.
    if (rules.LeaveMail || !facts.LeaveListEmpty)
        ApplyLeaveRules(rules, facts, d);
    if (rules.Rss && !facts.ServerItem.Found && !facts.HasServerId) {
        // A feed item without guid or link is never fetched nor recorded.
        d.Flags = (d.Flags & ~cfDownload) | cfLeaveUnrecorded;
        d.KnownOnServer = true;
    }
    // The filters come last, so they also cancel what the server item requested. An empty include
    // list matches nobody and leaves every message; an empty exclude list holds none back.
    if (rules.IncludeFilter) {
        d.Trace << QStringLiteral("  Check Virtual Includes");
        if (!AnyRecipientMatches(facts, rules.IncludeDownload)) {
            d.Trace << QStringLiteral("   * Not found, LEAVE message");
            d.Flags &= ~(cfDelete | cfDownload);
        }
    }
    if (rules.ExcludeFilter) {
        d.Trace << QStringLiteral("  Check Virtual Excludes");
        if (AnyRecipientMatches(facts, rules.ExcludeDownload)) {
            d.Trace << QStringLiteral("   * Not found, LEAVE message");
            d.Flags &= ~(cfDelete | cfDownload);
        }
    }
    return d;
}

// Letters may stand anywhere in the status and apply in the order d, g, l. From flags 3, "dg"
// gives 1 and then 3, while "dgl" ends at 4 because l clears both. A null trace is allowed.
int ApplyStatusLetters(int flags, const QString& status, QStringList* trace)
{
    auto note = [trace](const char* text) {
        if (trace)
            trace->append(QString::fromLatin1(text));
    };
    if (status.contains(u'd', Qt::CaseInsensitive)) {
        note(" * Message DEL");
        flags = (flags & ~cfDownload) | cfDelete;
    }
    if (status.contains(u'g', Qt::CaseInsensitive)) {
        note(" * Message RETR");
        flags = (flags | cfDownload) & ~cfTooBig;
    }
    if (status.contains(u'l', Qt::CaseInsensitive)) {
        note(" * Message LEAVE");
        flags = (flags & ~(cfDownload | cfDelete)) | cfLeaveUnrecorded;
    }
    return flags;
}

// Only adds bits: flags 4 with a delete request become 5, so the request holds even beside
// cfLeaveUnrecorded.
int ApplyServerRequests(int flags, const TServerItemFacts& item)
{
    if (!item.Found)
        return flags;
    if (item.DeleteRequested)
        flags |= cfDelete;
    if (item.DownloadRequested)
        flags |= cfDownload;
    return flags;
}

bool NeedsAction(const TCheckRules& rules, const TServerItemFacts& item)
{
    if (!item.Found)
        return false;
    if (item.DeleteRequested || item.DownloadRequested || item.ServerState == 2)
        return true;
    // Expiry uses the item's own date and needs a fetched item, so a message known only by its
    // headers is not called up by age.
    return item.Fetched && item.ServerState != 2 && Expired(rules, item.AgeDays);
}

bool SkipKnownMessage(const TCheckRules& rules, bool needsAction, bool newOnServer)
{
    // With LeaveMail off nothing is skipped, as a known message may still have to be deleted.
    return rules.LeaveMail && !needsAction && !newOnServer;
}

bool AddressListMatches(const QStringList& addresses, const QString& commaText)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList wanted;
    // A comma inside a quoted name also splits the entry, but the part with the angle brackets
    // still yields its address. Comparing whole addresses keeps "ann@x" from matching "joann@x".
    for (const QString& entry : commaText.split(separators, Qt::SkipEmptyParts)) {
        const QString address = BareAddress(entry);
        if (!address.isEmpty())
            wanted << address;
    }
    for (const QString& address : addresses)
        for (const QString& w : wanted)
            if (BareAddress(address).compare(w, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}
