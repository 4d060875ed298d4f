// The account editor's rules without its window: automatic ports, the stored
// security values, the pages of each protocol and the mapping of the fields.
#include "mail/ui/CAccountEditor.h"

#include "mail/model/CAccounts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The choices offered to each editor: mailboxes, signatures and templates, in that order.
// ListsStoreTheirTexts needs "Gone" and "missing.tpl" to stay absent from them.
TAccountEditorLists Lists()
{
    return {{"In", "Sent", "Work/In"}, {"Home", "Work"}, {"new.tpl", "reply.tpl"}};
}

// One row holds the stored account, the user's switches, the port field expected after them, and
// the server text and security value expected after saving.
struct TPortCase {
    TAccountProtocol Protocol;
    const char* StoredIn;
    // In these rows 0 is no encryption, 1 is SSL and 2 is STARTTLS; SavedSslIn uses the same
    // values.
    int StoredSslIn;
    // What the user does: switch incoming SSL (1 on, 0 off, -1 leave) and STARTTLS.
    int SetSsl;
    // Same values as SetSsl: 1 on, 0 off, -1 leaves what the load gave.
    int SetStartTls;
    // The number in the field, present even when its box is off. It is part of SavedIn only when
    // PortOn is true.
    const char* PortShown;
    bool PortOn;
    const char* SavedIn;
    int SavedSslIn;
    const char* Why;
};

// The first row starts from a bare IMAP host. Switching SSL on shows 993 with the box on, and
// ":993" is saved with the value 1. With STARTTLS as well, the second row shows 143 with the box
// off and saves the bare host with the value 2. The shown number alone does not tell whether a
// port is stored: both POP3 rows left without SSL show 110, but only the one stored with ":110"
// has the box on and saves it.
const TPortCase kPortCases[] = {
    {apIMAP4, "imap.example.org", 0, 1, -1, "993", true, "imap.example.org:993", 1, "IMAP with SSL"},
    {apIMAP4, "imap.example.org", 0, 1, 1, "143", false, "imap.example.org", 2, "IMAP with STARTTLS"},
    {apIMAP4, "imap.example.org", 2, -1, -1, "143", false, "imap.example.org", 2, "a stored STARTTLS stays"},
    {apIMAP4, "imap.example.org:993", 1, 0, -1, "143", false, "imap.example.org", 0, "993 cleared with SSL off"},
    {apPOP3, "pop.example.org", 0, 1, -1, "995", true, "pop.example.org:995", 1, "POP3 with SSL"},
    {apPOP3, "pop.example.org:995", 1, 0, -1, "110", false, "pop.example.org", 0, "995 cleared with SSL off"},
    {apPOP3, "pop.example.org:110", 0, -1, -1, "110", true, "pop.example.org:110", 0, "a stored port stays"},
    {apPOP3, "pop.example.org", 0, -1, -1, "110", false, "pop.example.org", 0, "no port stays none"},
    {apPOP3, "pop.example.org:2110", 1, -1, -1, "2110", true, "pop.example.org:2110", 1, "an own port with SSL"},
    {apNNTP, "news.example.org", 0, 1, -1, "563", true, "news.example.org:563", 1, "news with SSL"},
    {apRSS, "https://example.org/feed", 1, -1, -1, "110", false, "https://example.org/feed", 1, "a feed takes no port"},
};

} // namespace

// Loads each row's account, applies the switches, checks the port field and then saves into the
// same account to check what is stored.
TEST(AccountEditor, IncomingPortsAndSecurity)
{
    for (const TPortCase& c : kPortCases) {
        TtwAccount account;
        account.Protocol = c.Protocol;
        account.POPServer = QString::fromUtf8(c.StoredIn);
        account.SSLIn = c.StoredSslIn;
        TAccountEditor editor(Lists());
        editor.LoadFromAccount(account);
        // STARTTLS is set before the SSL click, so that InSSLClick sees both choices when it
        // settles the port.
        if (c.SetStartTls >= 0)
            editor.Fields.InStartTls = c.SetStartTls == 1;
        // With -1 no click runs, so such a row checks what LoadFromAccount puts into the fields by
        // itself.
        if (c.SetSsl >= 0) {
            editor.Fields.InSSL = c.SetSsl == 1;
            editor.InSSLClick();
        }
        EXPECT_EQ(editor.Fields.InPort, QLatin1String(c.PortShown)) << c.Why;
        EXPECT_EQ(editor.Fields.InPortOn, c.PortOn) << c.Why;
        editor.SaveToAccount(account, nullptr);
        EXPECT_EQ(account.POPServer, QString::fromUtf8(c.SavedIn)) << c.Why;
        EXPECT_EQ(account.SSLIn, c.SavedSslIn) << c.Why;
    }
}

// Each case starts from a host stored without a port. The TLS click comes before the SSL click, so
// the port checked is the one left once both switches are set.
TEST(AccountEditor, OutgoingPortsAndSecurity)
{
    struct TOutCase {
        bool Ssl, Tls, Auth;
        const char* PortShown;
        bool PortOn;
        // Folds two account flags into one number: 0 without SSL, 1 for SSL alone, 2 for SSL with
        // TLS.
        int SslOut;
        const char* Why;
    };
    const TOutCase cases[] = {
        {true, true, true, "587", true, 2, "SSL and TLS"},
        {true, false, true, "465", true, 1, "SSL alone"},
        {true, false, false, "465", true, 1, "SSL without authentication is kept"},
        {false, true, true, "25", false, 0, "TLS counts only with SSL"},
    };
    for (const TOutCase& c : cases) {
        TtwAccount account;
        account.SMTP = QStringLiteral("smtp.example.org");
        TAccountEditor editor(Lists());
        editor.LoadFromAccount(account);
        editor.Fields.OutAuth = c.Auth;
        editor.Fields.OutTLS = c.Tls;
        editor.OutTLSClick();
        editor.Fields.OutSSL = c.Ssl;
        editor.OutSSLClick();
        EXPECT_EQ(editor.Fields.OutPort, QLatin1String(c.PortShown)) << c.Why;
        EXPECT_EQ(editor.Fields.OutPortOn, c.PortOn) << c.Why;
        editor.SaveToAccount(account, nullptr);
        // TLSOut is looked at only when SSLOut is set, so the last case, TLS without SSL, expects
        // 0 whatever TLSOut holds.
        EXPECT_EQ(account.SSLOut ? (account.TLSOut ? 2 : 1) : 0, c.SslOut) << c.Why;
        EXPECT_EQ(account.SMTPAuthType, c.Auth ? 2 : 0) << c.Why << ": LOGIN shown for an account without";
    }
}

// The stored ":110" loads with the port box on. Text that is not wholly a number then drops the
// port on saving: "11x" becomes neither 11 nor the earlier 110.
TEST(AccountEditor, PortFieldWithLettersStoresNoPort)
{
    TtwAccount account;
    account.POPServer = QStringLiteral("pop.example.org:110");
    TAccountEditor editor(Lists());
    editor.LoadFromAccount(account);
    editor.Fields.InPort = QStringLiteral("11x");
    editor.SaveToAccount(account, nullptr);
    EXPECT_EQ(account.POPServer, "pop.example.org");
}

// A server and port typed into the editor, saved to the accounts file, read
// back and shown again: the same host and port all the way.
TEST(AccountEditor, HostAndPortRoundTrip)
{
    // A bare IPv6 host gains brackets when stored, which keeps its own colons apart from the one
    // before the port; a host typed with brackets is not wrapped twice. A blank host stores
    // nothing, even with a port beside it.
    const struct {
        const char* Typed;
        const char* Port;
        const char* Stored;
        const char* Shown;
    } cases[] = {
        {"mail.example.org", "", "mail.example.org", "mail.example.org"},
        {"mail.example.org", "2110", "mail.example.org:2110", "mail.example.org"},
        {"::1", "995", "[::1]:995", "[::1]"},
        {"fe80::1", "2110", "[fe80::1]:2110", "[fe80::1]"},
        {"[::1]", "995", "[::1]:995", "[::1]"},
        {" ", "995", "", ""},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The cases share this file, and each writes it from a new list that never loaded it. The
    // count of 1 below therefore also requires saving to replace the previous case's account.
    const QString file = dir.filePath(QStringLiteral("Accounts.ini"));
    for (const auto& c : cases) {
        TtwAccounts written(file);
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Home");
        account->Protocol = apPOP3;
        // With SSL, 995 is the secure port the editor keeps; without, it drops it.
        account->SSLIn = qstrcmp(c.Port, "995") == 0 ? 1 : 0;
        TAccountEditor editor(Lists());
        editor.LoadFromAccount(*account);
        editor.Fields.InServer = QLatin1String(c.Typed);
        editor.Fields.InPort = QLatin1String(c.Port);
        // An empty port text leaves the box off, so the first case asks for a host without a port.
        editor.Fields.InPortOn = *c.Port != 0;
        editor.SaveToAccount(*account, nullptr);
        EXPECT_EQ(account->POPServer, QLatin1String(c.Stored)) << c.Typed;
        account->Modified = true;
        // Add takes the account over, and the pointer must not be used after this line. The checks
        // below go through a second list, so their values come from the file.
        ASSERT_TRUE(written.Add(std::move(account)));
        ASSERT_TRUE(written.SaveAccounts());

        TtwAccounts read(file);
        ASSERT_TRUE(read.LoadAccounts());
        // An assertion that ends the test, because Items(0) is dereferenced next.
        ASSERT_EQ(read.Count(), 1);
        TtwAccount& back = *read.Items(0);
        EXPECT_EQ(back.POPServer, QLatin1String(c.Stored)) << c.Typed << ": read from the file";
        TAccountEditor again(Lists());
        again.LoadFromAccount(back);
        EXPECT_EQ(again.Fields.InServer, QLatin1String(c.Shown)) << c.Typed;
        // An empty text converts to 0, the result expected while the port box is off. The blank
        // host's case expects 995 although its stored text is empty, so there the number cannot
        // come from the server text.
        EXPECT_EQ(again.GetIncomingPort(), QByteArray(c.Port).toInt()) << c.Typed;
        // Saving what was just shown must change nothing; a host shown with brackets would fail
        // here if it were wrapped a second time.
        again.SaveToAccount(back, nullptr);
        EXPECT_EQ(back.POPServer, QLatin1String(c.Stored)) << c.Typed << ": shown and saved again";
    }
}

// LayoutOf is static and works from the protocol alone, so the layouts are checked without an
// account. The second half loads a news account to check the fields and the caption.
TEST(AccountEditor, PagesOfEachProtocol)
{
    const TAccountLayout news = TAccountEditor::LayoutOf(apNNTP);
    EXPECT_TRUE(news.NewsPage);
    // Joined with "or" under EXPECT_FALSE, each of these parts has to be absent; the lines joined
    // with "and" under EXPECT_TRUE need each part present.
    EXPECT_FALSE(news.VirtualPage || news.NotificationPage || news.FoldersPage || news.LeaveGroup || news.SkipBig);
    EXPECT_TRUE(news.OutgoingPanel && news.UserPanel);
    const TAccountLayout rss = TAccountEditor::LayoutOf(apRSS);
    EXPECT_EQ(rss.ServerLabel, "Feed URL:");
    EXPECT_FALSE(rss.OutgoingPage || rss.TemplatesPage || rss.PrivacyPage || rss.PersonalGroup || rss.OutgoingPanel);
    EXPECT_TRUE(rss.NotificationPage && rss.FoldersPage);
    const TAccountLayout imap = TAccountEditor::LayoutOf(apIMAP4);
    EXPECT_TRUE(imap.ImapPage && imap.LeaveGroup && imap.VirtualPage);
    EXPECT_EQ(imap.ServerLabel, "Incoming Server:");

    TtwAccount account;
    account.Protocol = apNNTP;
    TAccountEditor editor(Lists());
    editor.LoadFromAccount(account);
    // The check option is both off and disabled for news, so the user cannot switch it on.
    EXPECT_FALSE(editor.Fields.CheckMail);
    EXPECT_FALSE(editor.Fields.CheckMailEnabled);
    EXPECT_EQ(editor.Caption("News"), "News (Newsgroups)");
}

// One editor goes through all the types in turn, so each choice also has to undo what the type
// before it set.
TEST(AccountEditor, NewAccountTypes)
{
    TAccountEditor editor(Lists());
    TtwAccount account;
    editor.LoadFromAccount(account);
    // The position in this table is the type number given to ChooseAccountType: 0 is POP3, 1 IMAP,
    // 2 news and 3 a feed. The loop bound has to match its length.
    const std::pair<TAccountProtocol, bool> expected[] = {
        {apPOP3, true}, {apIMAP4, true}, {apNNTP, false}, {apRSS, false}};
    for (int type = 0; type < 4; ++type) {
        editor.ChooseAccountType(type);
        EXPECT_EQ(editor.Fields.Protocol, expected[type].first);
        EXPECT_EQ(editor.Fields.CheckMail, expected[type].second);
    }
    // Goes back from the feed type, the last one of the loop, to IMAP.
    editor.ChooseAccountType(1);
    EXPECT_TRUE(editor.Fields.LeaveMail) << "IMAP leaves mail on the server unless the user chose";
}

// No account is loaded and both servers stay empty, which CheckOk accepts, so the Reply-To text
// alone decides the results.
TEST(AccountEditor, ReplyToNeedsAnAtSign)
{
    TAccountEditor editor(Lists());
    QString error;
    editor.Fields.ReplyTo = QStringLiteral("x");
    EXPECT_FALSE(editor.CheckOk(&error));
    EXPECT_EQ(error, "Reply-To field has to contain a valid email address");
    // Blanks alone count as no Reply-To address, which is allowed.
    editor.Fields.ReplyTo = QStringLiteral("  ");
    EXPECT_TRUE(editor.CheckOk(&error));
    editor.Fields.ReplyTo = QStringLiteral("r@example.org");
    EXPECT_TRUE(editor.CheckOk(&error));
}

TEST(AccountEditor, ListsStoreTheirTexts)
{
    TtwAccount account;
    account.Sig = QStringLiteral("Gone");
    account.TemplateN = QStringLiteral("new.tpl");
    account.TemplateR = QStringLiteral("missing.tpl");
    account.Mailbox = QStringLiteral("Work/In");
    account.IncludeDownload = QStringLiteral("From contains example.org");
    account.IMAPSeparator = u'/';
    TAccountEditor editor(Lists());
    editor.LoadFromAccount(account);
    EXPECT_EQ(editor.Fields.Sig, "<none>");
    EXPECT_EQ(editor.Fields.TemplateN, "new.tpl");
    EXPECT_EQ(editor.Fields.TemplateR, "<default>");
    EXPECT_EQ(editor.Fields.Mailbox, "Work/In");
    editor.SaveToAccount(account, nullptr);
    EXPECT_EQ(account.Sig, "<none>") << "no signature is stored as its entry text";
    EXPECT_EQ(account.TemplateR, "");
    EXPECT_EQ(account.TemplateN, "new.tpl");
    EXPECT_EQ(account.IncludeDownload, "From contains example.org") << "an unchanged list keeps its text";
    EXPECT_EQ(account.IMAPSeparator, u'/') << "the server's delimiter is kept";
    // Adding an entry makes the list differ from the loaded one, so the text is built anew. The
    // old text was split at its blanks into three entries, and with the new one they are joined by
    // commas into four.
    editor.Fields.IncludeList << QStringLiteral("a@example.org");
    editor.SaveToAccount(account, nullptr);
    EXPECT_EQ(account.IncludeDownload, "From,contains,example.org,a@example.org");
}

// Covers letters, an empty text and a lone minus sign; each unreadable field gets a default of its
// own.
TEST(AccountEditor, NumbersFallBackToDefaults)
{
    TtwAccount account;
    TAccountEditor editor(Lists());
    editor.LoadFromAccount(account);
    editor.Fields.Interval = QStringLiteral("soon");
    editor.Fields.SkipBigSize = QString();
    editor.Fields.LeaveDays = QStringLiteral("x");
    editor.Fields.SyncAmount = QStringLiteral("-");
    // Set after the load, so the fields never saw the 7. Were a bad field merely skipped on
    // saving, 7 would remain and the checks would fail.
    account.CheckMailInterval = account.SkipBigSize = account.LeaveMailDays = account.SyncAmount = 7;
    editor.SaveToAccount(account, nullptr);
    EXPECT_EQ(account.CheckMailInterval, 5);
    EXPECT_EQ(account.SkipBigSize, 50);
    EXPECT_EQ(account.LeaveMailDays, 1);
    EXPECT_EQ(account.SyncAmount, 500);
}

// A mismatch does not stop the save: the stored password stays and a warning is given, while the
// encryption switch and the address are still taken over.
TEST(AccountEditor, MismatchedEncryptionPasswordsKeepTheOldOne)
{
    TtwAccount account;
    account.EncryptPass = QStringLiteral("old");
    TAccountEditor editor(Lists());
    editor.LoadFromAccount(account);
    editor.Fields.EncryptPass = QStringLiteral("new1");
    editor.Fields.EncryptConfirm = QStringLiteral("new2");
    editor.Fields.EncryptIn = true;
    editor.Fields.Email = QStringLiteral("me@example.org");
    QString warning;
    editor.SaveToAccount(account, &warning);
    EXPECT_EQ(warning, "Privacy passwords do not match, left unchanged!");
    EXPECT_EQ(account.EncryptPass, "old");
    EXPECT_TRUE(account.EncryptIn);
    EXPECT_EQ(account.Email, "me@example.org") << "the rest is saved";
}

// The first account loads with two different servers, so typing must not touch the outgoing one.
// The second loads with both empty, which counts as matching, and the outgoing server follows
// until the user gives it a text of its own.
TEST(AccountEditor, OutgoingServerFollowsOnlyWhileItMatches)
{
    TtwAccount account;
    account.POPServer = QStringLiteral("mail.example.org");
    account.SMTP = QStringLiteral("smtp.other.example");
    TAccountEditor editor(Lists());
    editor.LoadFromAccount(account);
    editor.Fields.InServer = QStringLiteral("mail2.example.org");
    editor.InServerChange();
    EXPECT_EQ(editor.Fields.OutServer, "smtp.other.example") << "a different SMTP server is kept";

    TtwAccount fresh;
    TAccountEditor newEditor(Lists());
    newEditor.LoadFromAccount(fresh);
    newEditor.Fields.InServer = QStringLiteral("m.example.org");
    newEditor.InServerChange();
    EXPECT_EQ(newEditor.Fields.OutServer, "m.example.org");
    newEditor.Fields.OutServer = QStringLiteral("s.example.org");
    // Stands for the user leaving the outgoing field. The next change of the incoming server then
    // finds two different texts and keeps "s.example.org".
    newEditor.OutServerExit();
    newEditor.Fields.InServer = QStringLiteral("n.example.org");
    newEditor.InServerChange();
    EXPECT_EQ(newEditor.Fields.OutServer, "s.example.org");
}

// Only a mail server is an outgoing server too: a news or feed account's
// outgoing server stays empty while its server is typed.
TEST(AccountEditor, OnlyAMailServerIsFollowedByTheOutgoingOne)
{
    // The port is part of the typed text here, and the followed server receives the whole text,
    // port included.
    const struct {
        TAccountProtocol Protocol;
        const char* Out;
    } cases[] = {{apPOP3, "host.example.org:1190"},
                 {apAPOP, "host.example.org:1190"},
                 {apIMAP4, "host.example.org:1190"},
                 {apNNTP, ""},
                 {apRSS, ""}};
    for (const auto& c : cases) {
        TtwAccount fresh;
        fresh.Protocol = c.Protocol;
        TAccountEditor editor(Lists());
        editor.LoadFromAccount(fresh);
        editor.Fields.InServer = QStringLiteral("host.example.org:1190");
        editor.InServerChange();
        EXPECT_EQ(editor.Fields.OutServer, QLatin1String(c.Out)) << int(c.Protocol);
    }
}

// A server that does not read as one host with an optional port is refused
// at OK for every kind of account, naming the field; a feed's address is
// a web address and is not read as a server.
TEST(AccountEditor, OkRefusesServersThatDoNotRead)
{
    using F = TAccountEditor::TOkField;
    // An empty refused means that OK has to accept the row. A port may stand after the host or in
    // the box, but not in both: the IMAP row with 143 in the text and 993 in the box is refused at
    // the incoming server.
    const struct {
        TAccountProtocol protocol;
        const char* in;
        int inPort; // 0: the box off
        const char* out;
        std::optional<F> refused;
        const char* why;
    } cases[] = {
        {apPOP3, "pop.example.org", 0, "smtp.example.org", std::nullopt, "two plain servers"},
        {apPOP3, "127.0.0.1:48215", 0, "127.0.0.1:48215127.0.0.1:2541", F::OutServer, "typed after the followed text"},
        {apAPOP, "pop.example.org:995", 0, "", std::nullopt, "a port written after the host, no outgoing server"},
        {apIMAP4, "127.0.0.1:143", 993, "smtp.example.org", F::InServer, "a port typed and a port in the box"},
        {apIMAP4, "imap example.org", 0, "smtp.example.org", F::InServer, "a blank in the name"},
        {apNNTP, "127.0.0.1:18810", 0, "127.0.0.1:18810127.0.0.1:18810", F::OutServer, "a news account's doubled server"},
        {apNNTP, "news.example.org", 119, "", std::nullopt, "a news server and its port"},
        {apRSS, "http://feeds.example.org/a.xml", 0, "", std::nullopt, "a feed's address"},
        {apPOP3, "", 0, "", std::nullopt, "no servers yet"},
    };
    for (const auto& c : cases) {
        TtwAccount account;
        account.Protocol = c.protocol;
        TAccountEditor editor(Lists());
        editor.LoadFromAccount(account);
        editor.Fields.InServer = QString::fromUtf8(c.in);
        editor.Fields.OutServer = QString::fromUtf8(c.out);
        // With 0 the setter is not called, and the port box stays as the fresh account loaded it.
        if (c.inPort > 0)
            editor.SetIncomingPort(c.inPort);
        QString error;
        // Starts as a field that no row expects, so a refusal that fails to set it is caught
        // below.
        F field = F::ReplyTo;
        EXPECT_EQ(editor.CheckOk(&error, &field), !c.refused) << c.why << ": " << error.toStdString();
        // Accepted rows stop here, because the lines below dereference refused, which is only
        // valid when it holds a field.
        if (!c.refused)
            continue;
        EXPECT_EQ(field, *c.refused) << c.why;
        EXPECT_TRUE(error.startsWith(*c.refused == F::InServer ? "Incoming Server:" : "Outgoing Server:")) << c.why;
    }
}

// The click copies the name, password and SSL choice to the outgoing side, turns authentication on
// there and locks the outgoing credentials. A second click with the option off unlocks them.
TEST(AccountEditor, SameCredentialsCopyAndLock)
{
    TtwAccount account;
    TAccountEditor editor(Lists());
    editor.LoadFromAccount(account);
    editor.Fields.User = QStringLiteral("anna");
    editor.Fields.Pass = QStringLiteral("secret");
    editor.Fields.InSSL = true;
    editor.Fields.SameOutgoing = true;
    editor.SameOutgoingClick();
    EXPECT_EQ(editor.Fields.OutUser, "anna");
    EXPECT_EQ(editor.Fields.OutPass, "secret");
    EXPECT_TRUE(editor.Fields.OutSSL && editor.Fields.OutAuth);
    EXPECT_FALSE(editor.Fields.OutCredentialsEnabled);
    editor.Fields.SameOutgoing = false;
    editor.SameOutgoingClick();
    EXPECT_TRUE(editor.Fields.OutCredentialsEnabled);
}

// The account is checked only after SaveToAccount, the step that carries the emptied field back
// into it.
TEST(AccountEditor, ForgetClearsTheTrustedCertificate)
{
    TtwAccount account;
    account.TrustedCertSHA256 = QStringLiteral("AB:CD");
    TAccountEditor editor(Lists());
    editor.LoadFromAccount(account);
    EXPECT_EQ(editor.Fields.TrustedCert, "AB:CD");
    editor.ForgetCertificate();
    editor.SaveToAccount(account, nullptr);
    EXPECT_TRUE(account.TrustedCertSHA256.isEmpty());
}

// The loop fills positions 0 to 49999, so "comp.lang.c" is at 50000 and "de.comp.lang" at 50001.
TEST(AccountEditor, LookupOverFiftyThousandGroups)
{
    QStringList groups;
    for (int i = 0; i < 50000; ++i)
        groups << QStringLiteral("alt.binaries.group%1").arg(i);
    groups << QStringLiteral("comp.lang.c") << QStringLiteral("de.comp.lang");
    // The search text is trimmed and its case ignored, so this looks for "comp.", which begins the
    // name at 50000.
    EXPECT_EQ(TAccountEditor::LookupGroup(groups, QStringLiteral("  COMP.")), 50000) << "a beginning before a middle";
    // No name begins with "p.lang" and both added names contain it, so the lower position is
    // returned.
    EXPECT_EQ(TAccountEditor::LookupGroup(groups, QStringLiteral("p.lang")), 50000) << "else the first holding it";
    EXPECT_EQ(TAccountEditor::LookupGroup(groups, QStringLiteral("group49999")), 49999);
    EXPECT_EQ(TAccountEditor::LookupGroup(groups, QStringLiteral("nothing")), -1);
    // A blank text finds nothing; taken as an empty beginning it would match the first group and
    // give 0.
    EXPECT_EQ(TAccountEditor::LookupGroup(groups, QStringLiteral(" ")), -1);
}
