// Other clients' folder trees: which file goes to which mailbox, hostile
// names and links, and where the locators look.
#include "ImportFixture.h"

#include "platform/CRegistry.h"

#include <QFile>

namespace {

// Builds count copies of one message with LF line ends. No blank line is put between them, so with
// count 2 the second "From " line follows straight after the first "body" line, and a scanner has
// to split at the "From " line itself.
QByteArray Mbox(const QByteArray& subject, int count = 1)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "From a@example.org Mon Dec  7 10:00:00 2026\nFrom: a@example.org\nSubject: " + subject
                + "\n\nbody\n";
    return text;
}

QByteArray Eml(const QByteArray& subject) { return "From: a@example.org\r\nSubject: " + subject + "\r\n\r\nbody\r\n"; }

class ScannerTest : public ImportTest {
protected:
    // Mailboxes written, as "path: messages".
    QString Written() const
    {
        // The expected strings compare one joined list, so a test fails on a mailbox too many as
        // well as on a missing one, and the order is the one FilesBelow returns. "Inbox/Work.mbx"
        // with one message becomes "Inbox/Work: 1".
        QStringList list;
        for (const QString& file : FilesBelow(MailFolder())) {
            if (!file.endsWith(QLatin1String(".mbx")))
                continue;
            // The messages are counted by Python's mailbox reader and not by the store, so a
            // wrongly separated message shows up as a wrong number. A mailbox with no messages is
            // left out of the list.
            const int count = PythonMboxCount(MailFolder() + file);
            if (count)
                list << file.chopped(4) + QStringLiteral(": ") + QString::number(count);
        }
        return list.join(u',');
    }

    // Holds two real folders, a summary file that is no mailbox, a subfolder in Mozilla's ".sbd"
    // form, two names that are awkward on disk or in a store path, and three links.
    void MakeMozillaTree()
    {
        WriteImportFile(Source() + QStringLiteral("Inbox"), Mbox("in", 2));
        WriteImportFile(Source() + QStringLiteral("Inbox.msf"), "summary");
        WriteImportFile(Source() + QStringLiteral("Drafts"), Mbox("draft"));
        WriteImportFile(Source() + QStringLiteral("Inbox.sbd/Work"), Mbox("work"));
        WriteImportFile(Source() + QStringLiteral("a\\b"), Mbox("backslash"));
        WriteImportFile(Source() + QStringLiteral("-rf"), Mbox("dash"));
                // The links to /etc and /etc/hostname lead out of the source tree, and the
                // expected lists have no entry for either.
                QFile::link(QStringLiteral("/etc"), Source() + QStringLiteral("etc.sbd"));
        QFile::link(QStringLiteral("/etc/hostname"), Source() + QStringLiteral("hostname"));
        // This link stays inside the source tree, so the message of Drafts is expected a second
        // time under the name "Again".
        QFile::link(Source() + QStringLiteral("Drafts"), Source() + QStringLiteral("Again"));
    }
};

} // namespace

// With the third argument true the ".sbd" ending is dropped, so "Inbox.sbd/Work" lands in
// "Inbox/Work". Inbox and Drafts go to the store's own In and Draft, "-rf" gets an underscore in
// front, and the backslash in "a\b" becomes one, because a backslash separates levels in a store
// path.
TEST_F(ScannerTest, ThunderbirdTree)
{
    MakeMozillaTree();
    ASSERT_TRUE(Runner().ScanNetscape(Source(), QString(), true, true));
    EXPECT_EQ(Written(), QStringLiteral("Again: 1,Draft: 1,In: 2,Inbox/Work: 1,_-rf: 1,a_b: 1"));
    EXPECT_TRUE(Questions.isEmpty());
    // The recorded name uses the store's backslash form, while Written shows the same mailbox with
    // the slash of the disk path.
    EXPECT_TRUE(Mailboxes.contains(QStringLiteral("Inbox\\Work")));
}

// The same tree with the third argument false: "Inbox.sbd" stays a level of its own name, and the
// target folder "Imported" is put before each mailbox, the renamed In and Draft included.
TEST_F(ScannerTest, NetscapeTreeKeepsTheSbdName)
{
    MakeMozillaTree();
    ASSERT_TRUE(Runner().ScanNetscape(Source(), QStringLiteral("Imported"), false, true));
    EXPECT_EQ(Written(), QStringLiteral("Imported/Again: 1,Imported/Draft: 1,Imported/In: 2,Imported/Inbox.sbd/Work: 1,"
                                        "Imported/_-rf: 1,Imported/a_b: 1"));
}

// The top-level Out.mbx becomes Sent, but the Out.mbx inside Old.fol keeps its name: the renaming
// applies to the root. "Old.fol" loses its ending, and the folder "Plain", which lacks it, is not
// entered.
TEST_F(ScannerTest, EudoraTree)
{
    WriteImportFile(Source() + QStringLiteral("In.mbx"), Mbox("in"));
    WriteImportFile(Source() + QStringLiteral("Out.mbx"), Mbox("out"));
    WriteImportFile(Source() + QStringLiteral("Old.fol/Out.mbx"), Mbox("old out", 2));
    WriteImportFile(Source() + QStringLiteral("Old.fol/notes.txt"), "x");
    WriteImportFile(Source() + QStringLiteral("Plain/Skip.mbx"), Mbox("skip"));
    ASSERT_TRUE(Runner().ScanEudora(Source(), QString(), true));
    EXPECT_EQ(Written(), QStringLiteral("In: 1,Old/Out: 2,Sent: 1"));
}

// The folder structure is flattened: three .cnm files at three depths give "In: 3". The ending is
// matched without regard to case, as two.CNM shows, and skip.txt holds a well-formed message but
// is left out for its ending.
TEST_F(ScannerTest, PegasusAndEmlTreesFillOneMailbox)
{
    WriteImportFile(Source() + QStringLiteral("peg/one.cnm"), Eml("one"));
    WriteImportFile(Source() + QStringLiteral("peg/sub/two.CNM"), Eml("two"));
    WriteImportFile(Source() + QStringLiteral("peg/sub/deeper/three.cnm"), Eml("three"));
    WriteImportFile(Source() + QStringLiteral("peg/sub/skip.txt"), Eml("skip"));
    WriteImportFile(Source() + QStringLiteral("eml/a.eml"), Eml("a"));
    WriteImportFile(Source() + QStringLiteral("eml/x/b.eml"), Eml("b"));
    ASSERT_TRUE(Runner().ScanPegasus(Source() + QStringLiteral("peg"), QStringLiteral("In"), true));
    ASSERT_TRUE(Runner().ScanEML(Source() + QStringLiteral("eml"), QStringLiteral("Mail\\Eml"), true));
    EXPECT_EQ(Written(), QStringLiteral("In: 3,Mail/Eml: 2"));
}

// True here means that there was no failure to stop for, not that something was imported; the
// empty list and the absent questions show that a missing folder passes silently.
TEST_F(ScannerTest, MissingFolderImportsNothing)
{
    EXPECT_TRUE(Runner().ScanNetscape(Source() + QStringLiteral("none"), QString(), true, true));
    EXPECT_TRUE(Runner().ScanEML(Source() + QStringLiteral("none"), QStringLiteral("In"), true));
    EXPECT_EQ(Written(), QString());
    EXPECT_TRUE(Questions.isEmpty());
}

// The locators read the home folder and the registry layer, both shared by the whole process. They
// are pointed into the test's own folder so that clients installed on the machine cannot change a
// result.
class LocatorTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        SavedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(Root() + QStringLiteral("home")));
        TRegistry::SetStoreFile(Root() + QStringLiteral("registry.ini"));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, with the base fixture last, so that later tests do
        // not find the registry file or home folder of this one.
        TRegistry::SetStoreFile(QString());
        qputenv("HOME", SavedHome);
        ImportTest::TearDown();
    }
    static void Write(const QString& key, const QString& name, const QString& value)
    {
        TRegistry reg;
        // A failing ASSERT leaves this helper and not the calling test, so the test runs on and
        // fails again where it misses the value.
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString(name, value);
    }
    QByteArray SavedHome;
};

TEST_F(LocatorTest, RegistryLocators)
{
    EXPECT_EQ(TImportRunner::GetEudoraRoot(), QString());
    EXPECT_EQ(TImportRunner::GetOERoot(), QString());
    QDir().mkpath(Source() + QStringLiteral("eudora"));
    // The value has no closing slash, but the located root does: ".../eudora" is returned as
    // ".../eudora/".
    Write(QStringLiteral("Software\\Qualcomm\\Eudora\\CommandLine"), QStringLiteral("Current"),
          Source() + QStringLiteral("eudora"));
    EXPECT_EQ(TImportRunner::GetEudoraRoot(), Source() + QStringLiteral("eudora/")) << "no inner blank: taken whole";
    Write(QStringLiteral("Software\\Qualcomm\\Eudora\\CommandLine"), QStringLiteral("Current"),
          QStringLiteral("eudora.exe ") + Source() + QStringLiteral("eudora eudora.ini"));
    EXPECT_EQ(TImportRunner::GetEudoraRoot(), Source() + QStringLiteral("eudora/")) << "the second word";

    // The store root is found in steps: "Default User ID" gives "{ID}", that names the identity's
    // key, and the "%X1_STORE%" stored there is expanded from the environment.
    qputenv("X1_STORE", QFile::encodeName(Source() + QStringLiteral("oe")));
    Write(QStringLiteral("Identities"), QStringLiteral("Default User ID"), QStringLiteral("{ID}"));
    Write(QStringLiteral("Identities\\{ID}\\Software\\Microsoft\\Outlook Express\\5.0"), QStringLiteral("Store Root"),
          QStringLiteral("%X1_STORE%"));
    EXPECT_EQ(TImportRunner::GetOERoot(), Source() + QStringLiteral("oe/"));
    // A drive letter or a server share names no folder here, so the root is empty. The identity's
    // usable value from above is still stored, which shows that the locator does not fall back to
    // it once this key holds a path.
    for (const char* foreign : {"C:\\Documents\\Store", "\\\\server\\share\\Store"}) {
        Write(QStringLiteral("Software\\Microsoft\\Outlook Express"), QStringLiteral("Store Root"),
              QLatin1String(foreign));
        EXPECT_EQ(TImportRunner::GetOERoot(), QString()) << foreign;
    }

    // Each value names the next key: user "me", then server "pop", then its popstatePath. The root
    // is the folder of that path, so "ns/popstate.dat" gives "ns/", although the file itself is
    // never created.
    Write(QStringLiteral("Software\\Netscape\\Netscape Navigator\\biff"), QStringLiteral("CurrentUser"), QStringLiteral("me"));
    Write(QStringLiteral("Software\\Netscape\\Netscape Navigator\\biff\\users\\me"), QStringLiteral("defaultServer"),
          QStringLiteral("pop"));
    Write(QStringLiteral("Software\\Netscape\\Netscape Navigator\\biff\\users\\me\\Servers\\pop"),
          QStringLiteral("popstatePath"), Source() + QStringLiteral("ns/popstate.dat"));
    QDir().mkpath(Source() + QStringLiteral("ns"));
    EXPECT_EQ(TImportRunner::GetNetscapeRoot(), Source() + QStringLiteral("ns/"));
}

// The same folder is asked four times as it fills up: absent, without profiles.ini, with two
// profiles, and with an installation section.
TEST_F(LocatorTest, ThunderbirdProfiles)
{
    const QString tb = Root() + QStringLiteral("home/.thunderbird/");
    EXPECT_EQ(TImportRunner::GetThunderbirdRoot(), QString()) << "no Thunderbird";
    QDir().mkpath(tb);
    EXPECT_EQ(TImportRunner::GetThunderbirdRoot(), tb.chopped(1)) << "no profile: the folder itself";
    // The default profile is listed second on purpose, so taking the first section of the file
    // would give b.other and fail.
    WriteImportFile(tb + QStringLiteral("profiles.ini"),
                   "[Profile1]\nName=other\nIsRelative=1\nPath=b.other\n\n"
                   "[Profile0]\nName=default\nIsRelative=1\nPath=a.default\nDefault=1\n");
    EXPECT_EQ(TImportRunner::GetThunderbirdRoot(), tb + QStringLiteral("a.default/Mail/Local Folders"))
        << "two profiles: the default one";
    // Default=1 still marks a.default, but the Default of the Install section holds a profile
    // path, and the profile with that path, b.other, is taken.
    WriteImportFile(tb + QStringLiteral("profiles.ini"),
                   "[Install4F96D1932A9F858E]\nDefault=b.other\n\n"
                   "[Profile1]\nName=other\nIsRelative=1\nPath=b.other\n\n"
                   "[Profile0]\nName=default\nIsRelative=1\nPath=a.default\nDefault=1\n");
    EXPECT_EQ(TImportRunner::GetThunderbirdRoot(), tb + QStringLiteral("b.other/Mail/Local Folders"))
        << "the installation's default wins";
}
