// "news:" addresses: how they read, and the group subscribed after a
// question on the news account of the address's server (or a new one).
#include "ControllerTestSupport.h"

#include "mail/model/CAccounts.h"
#include "mail/ui/CNewsAddress.h"

TEST(NewsAddress, ServerLoginAndGroup)
{
    const struct {
        const char* Text;
        const char* Server;
        const char* User;
        const char* Password;
        const char* Group;
    } cases[] = {
        {"news:comp.lang.c", "", "", "", "comp.lang.c"},
        {"NEWS:///comp.lang.c", "", "", "", "comp.lang.c"},
        {"news://news.example.org/alt.test", "news.example.org", "", "", "alt.test"},
        {"news://user:pw@host/g", "host", "user", "pw", "g"},
        {"news://user@host/g", "host", "user", "", "g"},
        {"news://a:b:c@d@host/g", "d@host", "a", "b:c", "g"},
        {"news://host/\"odd/group\"", "host", "", "", "odd/group"},
        {"news:", "", "", "", ""},
    };
    for (const auto& c : cases) {
        const TNewsAddress address = ParseNewsAddress(QString::fromLatin1(c.Text));
        EXPECT_EQ(address.Server, QString::fromLatin1(c.Server)) << c.Text;
        EXPECT_EQ(address.User, QString::fromLatin1(c.User)) << c.Text;
        EXPECT_EQ(address.Password, QString::fromLatin1(c.Password)) << c.Text;
        EXPECT_EQ(address.Group, QString::fromLatin1(c.Group)) << c.Text;
    }
}

namespace {

class NewsLinks : public MailControllerTest {
protected:
    TtwAccount* News(const QString& name, const QString& server, const QString& groups)
    {
        TtwAccount* account = AddAccount(name, false, true, false, false);
        account->Protocol = apNNTP;
        account->POPServer = server;
        account->Newsgroup = groups;
        return account;
    }
    int Questions() const { return Ui.Count(QStringLiteral("ask")); }
};

} // namespace

TEST_F(NewsLinks, NoChangesWithoutAYes)
{
    TtwAccount* news = News(QStringLiteral("Usenet"), QStringLiteral("news.example.org"), QStringLiteral("alt.one"));
    Ui.Base.Answers = {pbNo, pbNo};
    Controller->GoToNewsgroup(QStringLiteral("news://news.example.org/alt.two"));
    Controller->GoToNewsgroup(QStringLiteral("news://other.example.org/alt.two"));
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("ask")),
              QStringList({QStringLiteral("Subscribe to the newsgroup alt.two on news.example.org?"),
                           QStringLiteral("Subscribe to the newsgroup alt.two on other.example.org?")}));
    EXPECT_EQ(news->Newsgroup, QStringLiteral("alt.one"));
    EXPECT_EQ(Main->Accounts()->Count(), 1);
}

TEST_F(NewsLinks, TheServersAccountSubscribesOnceAndAnAskedGroupOpensUnasked)
{
    TtwAccount* news = News(QStringLiteral("Usenet"), QStringLiteral("news.example.org"), QStringLiteral("alt.one"));
    Ui.Base.Answers = {pbYes};
    Controller->GoToNewsgroup(QStringLiteral("news://NEWS.example.org/alt.two"));
    Controller->GoToNewsgroup(QStringLiteral("news://news.example.org/alt.two"));
    Controller->GoToNewsgroup(QStringLiteral("news://news.example.org/ALT.ONE"));
    EXPECT_EQ(news->Newsgroup, QStringLiteral("alt.one,alt.two"));
    EXPECT_EQ(Questions(), 1);
    TtwAccounts reread(Main->Accounts()->FileName());
    ASSERT_TRUE(reread.LoadAccounts());
    ASSERT_NE(reread.FindAccount(QStringLiteral("Usenet")), nullptr);
    EXPECT_EQ(reread.FindAccount(QStringLiteral("Usenet"))->Newsgroup, QStringLiteral("alt.one,alt.two")) << "saved";
}

TEST_F(NewsLinks, AnUnknownServerGetsANumberedNewsAccount)
{
    TtwAccount* home = AddAccount(QStringLiteral("Home"), false, true, false, false);
    home->FullName = QStringLiteral("Ann Example");
    home->Email = QStringLiteral("ann@example.org");
    News(QStringLiteral("My Newsgroups"), QStringLiteral("news.example.org"), QStringLiteral("alt.one"));
    Ui.Base.Answers = {pbYes};
    Controller->GoToNewsgroup(QStringLiteral("news://reader:secret@other.example.org/comp.misc"));
    TtwAccount* added = Main->Accounts()->FindAccount(QStringLiteral("My Newsgroups 1"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Protocol, apNNTP);
    EXPECT_EQ(added->POPServer, QStringLiteral("other.example.org"));
    EXPECT_EQ(added->POPUser, QStringLiteral("reader"));
    EXPECT_EQ(added->POPPass, QStringLiteral("secret"));
    EXPECT_EQ(added->Newsgroup, QStringLiteral("comp.misc"));
    EXPECT_EQ(added->FullName, QStringLiteral("Ann Example"));
    EXPECT_EQ(added->Email, QStringLiteral("ann@example.org"));
}

TEST_F(NewsLinks, WithoutAServerTheDefaultNewsAccountSubscribes)
{
    TtwAccount* news = News(QStringLiteral("Usenet"), QStringLiteral("news.example.org"), QString());
    Ui.Base.Answers = {pbYes};
    Controller->GoToNewsgroup(QStringLiteral("news:comp.lang.c"));
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("ask")),
              QStringList({QStringLiteral("Subscribe to the newsgroup comp.lang.c on the default news server?")}));
    EXPECT_EQ(news->Newsgroup, QStringLiteral("comp.lang.c"));
    Controller->GoToNewsgroup(QStringLiteral("news:"));
    EXPECT_EQ(Questions(), 1) << "no group, nothing asked";
}
