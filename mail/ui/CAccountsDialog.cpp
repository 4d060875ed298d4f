/*
 * Edits a private set of account copies and carries the result into the program's list in one
 * step. FCopies owns each copy and remembers the program account it came from, while FRows holds
 * plain pointers to the copies still listed, in display order. Commands change the copies, set
 * their Modified flag and renumber rows where the order changes. SaveAccounts then removes the
 * deleted sources, writes the modified copies back through WriteBack and has the host save the
 * file. The default choice is held as a name, so commands that add, remove or rename accounts
 * refresh it.
 */
#include "mail/ui/CAccountsDialog.h"

#include "foundation/FProcs.h"
#include "foundation/FtwCommon.h"

#include <algorithm>

namespace {

// The limit given to EllipsizeText for the incoming server in a row's text.
const int kServerWidth = 36;

QString ProtocolLabel(TAccountProtocol protocol)
{
    switch (protocol) {
    case apIMAP4: return QStringLiteral("IMAP");
    case apNNTP: return QStringLiteral("NEWS");
    case apRSS: return QStringLiteral("RSS");
    default: return QStringLiteral("POP");
    }
}

// Any value but 0 and 2 reads as minutes, so an unexpected one still gets a unit.
QString IntervalUnit(int timedType)
{
    switch (timedType) {
    case 0: return QStringLiteral("second(s)");
    case 2: return QStringLiteral("hour(s)");
    default: return QStringLiteral("minute(s)");
    }
}

// The label goes in as markup and must be a fixed text; only the server is escaped.
QString ServerLine(const QString& label, const QString& server)
{
    return QStringLiteral("<br><b>") + label + QStringLiteral("</b>: ") + server.toHtmlEscaped();
}

// Returns a reference, so the same mapping serves reading in QuickLinkState and writing in
// SetQuickLink. TimedCheck leaves the switch by break, which gives every path a return.
bool& LinkField(TtwAccount& a, TQuickLink link)
{
    switch (link) {
    case TQuickLink::Console: return a.Console;
    case TQuickLink::CheckMail: return a.CheckMail;
    case TQuickLink::LeaveMail: return a.LeaveMail;
    case TQuickLink::TimedCheck: break;
    }
    return a.CheckMailTimed;
}

// The settings "Copy SMTP Settings" carries.
void CopySmtpSettings(TtwAccount& to, const TtwAccount& from)
{
    // Used in both directions, account to clipboard and clipboard to account. A setting added here
    // is therefore copied and pasted alike.
    to.SMTPAuthType = from.SMTPAuthType;
    to.SMTPPass = from.SMTPPass;
    to.SMTP = from.SMTP;
    to.SSLOut = from.SSLOut;
    to.TLSOut = from.TLSOut;
    to.SMTPUser = from.SMTPUser;
}

// Shows the server and user name only; the password is carried along but not displayed.
QString SmtpLines(const TtwAccount& a)
{
    return QStringLiteral("\n\n      Server: ") + a.SMTP + QStringLiteral("\n      Username: ") + a.SMTPUser +
           QStringLiteral("\n\n");
}

// Copies settings into a program account and keeps what belongs to its run:
// a check that ran while the dialog was open stays recorded.
void AssignKeepingRunState(TtwAccount& target, const TtwAccount& copy)
{
    // These are read before Assign, which may overwrite them, and put back after it. A further
    // field that belongs to a running check must be added to both halves.
    const bool checking = target.Checking;
    const bool newMail = target.NewMailReceived;
    void* barNode = target.BarNode;
    const TDateTime nextCheck = target.NextCheck;
    const TDateTime lastCheck = target.CheckMailLast;
    target.Assign(copy);
    target.Checking = checking;
    target.NewMailReceived = newMail;
    target.BarNode = barNode;
    target.NextCheck = nextCheck;
    target.CheckMailLast = lastCheck;
}

} // namespace

TAccountsDialog::TAccountsDialog(TtwAccounts& accounts, const QString& defaultAccount)
    : FAccounts(accounts)
    , FProgramDefault(defaultAccount)
{
    for (int i = 0; i < accounts.Count(); ++i) {
        TCopy copy;
        // The copy lives on the heap, so the pointer in FRows stays good when FCopies grows and
        // moves its elements.
        copy.Account = std::make_unique<TtwAccount>();
        copy.Account->Assign(*accounts.Items(i));
        // Cleared after Assign so that only edits made in the dialog mark a copy for the
        // write-back.
        copy.Account->Modified = false;
        copy.Source = accounts.Items(i);
        FRows.push_back(copy.Account.get());
        FCopies.push_back(std::move(copy));
    }
    RefreshDefaultChoice();
}

TAccountsDialog::~TAccountsDialog() = default;

// Null for a row out of range; the commands rely on this to ignore such rows.
TtwAccount* TAccountsDialog::RowAccount(int row) const
{
    return row >= 0 && row < RowCount() ? FRows[size_t(row)] : nullptr;
}

int TAccountsDialog::RowOf(const TtwAccount* account) const
{
    const auto it = std::find(FRows.begin(), FRows.end(), account);
    return it == FRows.end() ? -1 : int(it - FRows.begin());
}

TtwAccount* TAccountsDialog::GetAccount(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (TtwAccount* a : FRows)
        if (a->Name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

// Tells accounts that were copied from those the program gained later. The source of a deleted
// copy still counts until Remove clears it.
bool TAccountsDialog::IsSource(const TtwAccount* account) const
{
    return std::any_of(FCopies.begin(), FCopies.end(), [account](const TCopy& c) { return c.Source == account; });
}

// Finds deleted copies too. Each entry of FRows points into some copy, so callers passing a row's
// account use the result without a null check.
TAccountsDialog::TCopy* TAccountsDialog::CopyOf(const TtwAccount* account) const
{
    for (const TCopy& c : FCopies)
        if (c.Account.get() == account)
            return const_cast<TCopy*>(&c);
    return nullptr;
}

QString TAccountsDialog::AccountRowHtml(const TtwAccount& a)
{
    QString html = QStringLiteral("<html><b><font color=\"clNavy\">") + a.Name.toHtmlEscaped() +
                   QStringLiteral("</font></b>");
    if (!a.Enabled)
        html += QStringLiteral(" <i>(disabled)</i> ");
    html += QStringLiteral("<font size=\"-1\" color=\"#808080\">");
    if (a.Enabled && a.CheckMail)
        html += QStringLiteral(", check");
    if (a.Enabled && a.CheckMailTimed)
        html += QStringLiteral(" every ") + QString::number(a.CheckMailInterval) + u' ' +
                IntervalUnit(a.CheckMailTimedType);
    html += QStringLiteral("</font>");
    int lines = 1;
    if (a.IsIncoming && !a.POPServer.isEmpty()) {
        // Shortened before ServerLine escapes it; the other way round, the cut could split an
        // entity such as &amp;.
        html += ServerLine(ProtocolLabel(a.Protocol), EllipsizeText(a.POPServer, kServerWidth));
        ++lines;
    }
    if (a.IsOutgoing && !a.SMTP.isEmpty() && a.Protocol != apRSS) {
        html += ServerLine(QStringLiteral("SMTP"), a.SMTP);
        ++lines;
    }
    for (; lines < 3; ++lines)
        html += QStringLiteral("<br>&nbsp;");
    return html + QStringLiteral("</html>");
}

// The rows are checked by their working names, so the old name of a renamed or deleted account is
// free at once, although the program's account still bears it. The account in except is passed
// over, which lets a rename change just the case.
bool TAccountsDialog::NameInUse(const QString& name, const TtwAccount* except) const
{
    const QString wanted = name.trimmed();
    for (TtwAccount* a : FRows)
        if (a != except && a->Name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    // An account the program gained while the dialog is open counts too.
    for (int i = 0; i < FAccounts.Count(); ++i) {
        const TtwAccount* a = FAccounts.Items(i);
        if (!IsSource(a) && a->Name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool TAccountsDialog::CheckName(const QString& name, const TtwAccount* except, QString* error) const
{
    // Trimming comes first, so a line break at either end is dropped and only one inside the name
    // is refused.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(u'\n') || trimmed.contains(u'\r')) {
        *error = QStringLiteral("Please enter a valid account name.");
        return false;
    }
    if (NameInUse(trimmed, except)) {
        *error = QStringLiteral("An account with this name already exists!");
        return false;
    }
    return true;
}

QString TAccountsDialog::NewAccountName() const
{
    QString name = QStringLiteral("My Account");
    while (NameInUse(name, nullptr))
        IncrementTrailingNumber(name);
    return name;
}

// A position equal to RowCount() appends; others out of range are clamped.
void TAccountsDialog::InsertRow(int position, TtwAccount* account)
{
    FRows.insert(FRows.begin() + std::clamp(position, 0, RowCount()), account);
}

// Gives rows from first on ascending Index values and marks only accounts whose number changes.
// After the middle of the indexes 0, 1, 2 is deleted, 0 and 2 remain; an account added as row 2
// gets max(2, 2 + 1) = 3.
void TAccountsDialog::Renumber(int first)
{
    // Rows before first keep their numbers, which may leave gaps: the
    // renumbered ones still sort after them.
    for (int row = std::max(first, 0); row < RowCount(); ++row) {
        TtwAccount* a = FRows[size_t(row)];
        const int index = row == 0 ? 0 : std::max(row, FRows[size_t(row) - 1]->Index + 1);
        if (a->Index != index)
            a->Modified = true;
        a->Index = index;
    }
}

void TAccountsDialog::AddNewAccount(std::unique_ptr<TtwAccount> account)
{
    account->Modified = true;
    TCopy copy;
    copy.Account = std::move(account);
    // The row pointer is taken before the move, which leaves the local copy without its account.
    InsertRow(RowCount(), copy.Account.get());
    FCopies.push_back(std::move(copy));
    Renumber(RowCount() - 1);
    FChanged = true;
    RefreshDefaultChoice();
}

void TAccountsDialog::AccountEdited(int row)
{
    if (TtwAccount* a = RowAccount(row)) {
        a->Modified = true;
        FChanged = true;
        RefreshDefaultChoice();
    }
}

bool TAccountsDialog::Rename(int row, const QString& newName, QString* error)
{
    // A row that does not exist fails without touching error; a refused name sets it.
    TtwAccount* a = RowAccount(row);
    if (!a || !CheckName(newName, a, error))
        return false;
    // Noted before the name changes. Otherwise RefreshDefaultChoice would miss the old name and
    // move the default to another account.
    const bool wasDefault = FDefaultChoice == a->Name;
    a->Name = newName.trimmed();
    a->Modified = true;
    FChanged = true;
    if (wasDefault)
        FDefaultChoice = a->Name;
    RefreshDefaultChoice();
    return true;
}

int TAccountsDialog::Duplicate(int row)
{
    const TtwAccount* original = RowAccount(row);
    if (!original)
        return -1;
    TCopy copy;
    copy.Account = std::make_unique<TtwAccount>();
    copy.Account->Assign(*original);
    const QString base = QStringLiteral("Copy of ") + original->Name;
    QString name = base;
    // For an account "Work" the names tried are "Copy of Work", "Copy of Work1", "Copy of Work2"
    // and so on.
    for (int n = 1; NameInUse(name, nullptr); ++n)
        name = base + QString::number(n);
    copy.Account->Name = name;
    // The duplicate takes the original's row and pushes the original one down, so both need
    // numbers from here on.
    InsertRow(row, copy.Account.get());
    FCopies.push_back(std::move(copy));
    Renumber(row);
    FChanged = true;
    RefreshDefaultChoice();
    return row;
}

void TAccountsDialog::Delete(const QList<int>& rows)
{
    // Accounts are collected before any row is erased, since each erase shifts the row numbers
    // after it.
    QList<TtwAccount*> going;
    for (int row : rows)
        if (TtwAccount* a = RowAccount(row))
            going << a;
    for (TtwAccount* a : going) {
        TCopy* copy = CopyOf(a);
        // The copy stays in FCopies so that SaveAccounts can still reach its source. One without a
        // source is simply passed over there.
        copy->Deleted = true;
        a->Modified = true;
        FRows.erase(FRows.begin() + RowOf(a));
    }
    if (!going.isEmpty())
        FChanged = true;
    RefreshDefaultChoice();
}

void TAccountsDialog::MoveRow(int from, int to)
{
    TtwAccount* a = RowAccount(from);
    if (!a || to < 0 || to >= RowCount() || from == to)
        return;
    // Erased first, so to is the final row: moving 0 to 2 in A B C D gives B C A D.
    FRows.erase(FRows.begin() + from);
    InsertRow(to, a);
    // Rows before the smaller of the two positions did not move and keep their numbers.
    Renumber(std::min(from, to));
    FChanged = true;
}

void TAccountsDialog::SortAccounts()
{
    // The stable sort keeps names that differ only in case in their present order.
    std::stable_sort(FRows.begin(), FRows.end(), [](const TtwAccount* a, const TtwAccount* b) {
        return a->Name.compare(b->Name, Qt::CaseInsensitive) < 0;
    });
    Renumber(0);
    FChanged = true;
}

void TAccountsDialog::SetEnabled(int row, bool enabled)
{
    if (TtwAccount* a = RowAccount(row)) {
        a->Enabled = enabled;
        a->Modified = true;
        FChanged = true;
    }
}

TLinkState TAccountsDialog::QuickLinkState(TQuickLink link, const QList<int>& rows) const
{
    int on = 0, seen = 0;
    for (int row : rows)
        if (TtwAccount* a = RowAccount(row)) {
            ++seen;
            on += LinkField(*a, link) ? 1 : 0;
        }
    // With no valid row selected the box shows grey, neither on nor off.
    if (seen == 0)
        return TLinkState::Mixed;
    return on == 0 ? TLinkState::Off : on == seen ? TLinkState::On : TLinkState::Mixed;
}

void TAccountsDialog::SetQuickLink(TQuickLink link, bool value, const QList<int>& rows)
{
    for (int row : rows)
        if (TtwAccount* a = RowAccount(row); a && LinkField(*a, link) != value) {
            // Rows that already have the value are not marked, so this does not cause them to be
            // written back.
            LinkField(*a, link) = value;
            a->Modified = true;
        }
    FChanged = true;
}

QString TAccountsDialog::CopySmtp(int row)
{
    const TtwAccount* a = RowAccount(row);
    if (!a)
        return QString();
    // The clip holds its own values, so editing or deleting the copied account later does not
    // change what is pasted.
    CopySmtpSettings(FSmtpClip, *a);
    FSmtpCopied = true;
    return QStringLiteral("Copied Account SMTP settings to clipboard for:") + SmtpLines(FSmtpClip) +
           QStringLiteral("Use Paste to apply them to other accounts.");
}

QString TAccountsDialog::PasteSmtpQuestion() const
{
    return QStringLiteral("The following SMTP settings are stored in the clipboard:") + SmtpLines(FSmtpClip) +
           QStringLiteral("Do you want to apply them to selected accounts?");
}

void TAccountsDialog::PasteSmtp(const QList<int>& rows)
{
    if (!FSmtpCopied)
        return;
    for (int row : rows)
        if (TtwAccount* a = RowAccount(row)) {
            CopySmtpSettings(*a, FSmtpClip);
            // Pasted settings also turn the account into an outgoing one; AccountRowHtml shows the
            // SMTP line only then.
            a->IsOutgoing = true;
            a->Modified = true;
            FChanged = true;
        }
}

QStringList TAccountsDialog::DefaultAccountNames() const
{
    QStringList names;
    for (const TtwAccount* a : FRows)
        names << a->Name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

void TAccountsDialog::RefreshDefaultChoice()
{
    const QStringList names = DefaultAccountNames();
    if (names.contains(FDefaultChoice))
        return;
    // The program's default is taken only while no choice exists, as on opening. Once a choice has
    // vanished, the first sorted name replaces it: if "Work" is deleted from "Home", "News" and
    // "Work", "Home" is shown.
    FDefaultChoice = names.contains(FProgramDefault) && FDefaultChoice.isEmpty() ? FProgramDefault
                     : names.isEmpty()                                           ? QString()
                                                                                 : names.first();
}

void TAccountsDialog::ChooseDefault(const QString& name)
{
    if (name == FDefaultChoice)
        return;
    FDefaultChoice = name;
    // Only a pick made here sets this flag; the fallbacks in RefreshDefaultChoice leave it alone.
    FDefaultChanged = true;
}

void TAccountsDialog::Remove(TCopy& copy, IAccountsWriteBack& host)
{
    TtwAccount* source = copy.Source;
    source->Modified = true;
    // The host is told while the account still exists, so it can drop its pointers before the list
    // removes it.
    host.AccountDeleted(*source);
    FAccounts.Remove(source);
    // Cleared so that no pointer to the removed account remains and a further save skips this
    // copy.
    copy.Source = nullptr;
}

void TAccountsDialog::WriteBack(TCopy& copy, IAccountsWriteBack& host, QStringList& errors)
{
    TtwAccount& a = *copy.Account;
    // A name held by an account the program gained while the dialog was open
    // is not taken over; one held by another copy's account is being freed.
    const TtwAccount* holder = FAccounts.FindAccount(a.Name);
    // The holder may be the copy's own source, when the name is unchanged, or the source of
    // another copy, as when two accounts swap names.
    if (holder && holder != copy.Source && !IsSource(holder)) {
        errors << QStringLiteral("An account named \"%1\" exists already; its changes were not kept.").arg(a.Name);
        return;
    }
    if (!copy.Source) {
        // The program gets an object of its own, and the dialog keeps its working copy.
        auto added = std::make_unique<TtwAccount>();
        added->Assign(a);
        // Taken before the move into Add, after which added is empty.
        TtwAccount* account = added.get();
        QString error;
        if (!FAccounts.Add(std::move(added), &error)) {
            errors << error;
            return;
        }
        // From now on the copy has a source, so a later save updates this account and does not add
        // it twice.
        copy.Source = account;
        host.AccountAdded(*account);
        return;
    }
    TtwAccount& source = *copy.Source;
    // Compared before the assignment below, which makes both group lists equal.
    const bool newsChanged = a.Protocol == apNNTP && a.Newsgroup != source.Newsgroup;
    // Written into the existing object, so pointers the program holds to it stay valid.
    AssignKeepingRunState(source, a);
    if (newsChanged)
        host.NewsgroupsChanged(source);
    host.AccountChanged(source);
}

// Failures are collected and do not stop the run. A false result can therefore come with other
// accounts already written and the file saved.
bool TAccountsDialog::SaveAccounts(IAccountsWriteBack& host, QString* error)
{
    QStringList errors;
    // Deleted accounts go first, so a name they free can be taken by another.
    for (TCopy& copy : FCopies) {
        if (!copy.Deleted || !copy.Source || FAccounts.FindAccount(copy.Source->Name) != copy.Source)
            continue;
        // A running mail check still works on the account: it is not freed under it.
        if (copy.Source->Checking) {
            errors << QStringLiteral("\"%1\" is checking mail and was not deleted; delete it again when the check "
                                     "has ended.")
                          .arg(copy.Source->Name);
            continue;
        }
        Remove(copy, host);
    }
    // Changed accounts before new ones: a new copy may take a name another
    // account gives up.
    for (bool fresh : {false, true})
        for (TtwAccount* a : FRows)
            if (a->Modified && !CopyOf(a)->Source == fresh)
                WriteBack(*CopyOf(a), host, errors);
    // Brings the program's list into the order that Renumber stored in Index.
    FAccounts.SortByIndex();
    QString saveError;
    if (!host.SaveAccountsFile(&saveError))
        errors << saveError;
    for (TtwAccount* a : FRows)
        a->Modified = false;
    if (error)
        *error = errors.join(u'\n');
    return errors.isEmpty();
}
