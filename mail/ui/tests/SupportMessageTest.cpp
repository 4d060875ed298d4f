// The support message: its body on a fixed clock, the settings files
// attached without any password value, and the command's composer.
#include "ControllerTestSupport.h"
#include "RecordingComposer.h"

#include "foundation/CScopedBinding.h"
#include "foundation/tests/support/FakeVariableSources.h"
#include "mail/model/CAccounts.h"
#include "mail/ui/CSupportMessage.h"

#include <QFile>
#include <QLocale>

// Pins down the support message from its parts up to the command that sends it. The first test
// compares the whole list of lines with a golden one, with sources, machine details and clock
// supplied by the test. The second runs the redaction over raw bytes through a case table. The
// last runs the controller's command against real files in a data folder and looks at what a
// recording composer was given, so body, redaction and attachments meet there.
TEST(SupportMessage, BodyOnAFixedClock)
{
    TFakeVariableSources sources;
    sources.folders.mailPath = QStringLiteral("/data/Mail/");
    sources.folders.tempPath = QStringLiteral("/data/Temp/");
    TSupportDetails details;
    details.XMailer = QStringLiteral("Sorla 1.0");
    details.RamMb = 2048;
    details.OsVersion = QStringLiteral("Debian GNU/Linux 13");
    details.KernelVersion = QStringLiteral("6.12.0");
    details.AddressBook = QStringLiteral("Friends");
    const QDateTime now = sources.Now();
    const QLocale locale;
    // Built with the same default locale and the fixed clock instead of being written out, so the
    // golden list holds on a machine with other date formats.
    const QString submitted = locale.toString(now.date(), QLocale::ShortFormat) + u' '
                            + locale.toString(now.time(), QLocale::LongFormat);
    // The lists are compared whole, so order, the empty first line and the lines with nothing
    // after the equals sign all count. Only mailPath and tempPath are set above, yet AppPath and
    // TemplatePath are expected filled in.
    const QStringList golden = {
        QString(),
        QStringLiteral("(describe your problem above)"),
        QStringLiteral("[--------------- INSTALLATION DETAILS ---------------]"),
        QStringLiteral("Following text contains details on your program installation;"),
        QStringLiteral("you can review the information being sent and delete anything"),
        QStringLiteral("you would rather not send. Your INI configuration files are"),
        QStringLiteral("also attached, with passwords removed."),
        QStringLiteral("Name: Ann Lee"),
        QStringLiteral("E-mail: ann@example.org"),
        QStringLiteral("Submitted on: ") + submitted,
        QStringLiteral("XMailer=Sorla 1.0"),
        QStringLiteral("RAM=2048 Mb"),
        QStringLiteral("Platform=Linux"),
        QStringLiteral("OSVersion=Debian GNU/Linux 13"),
        QStringLiteral("KernelVersion=6.12.0"),
        QStringLiteral("AppPath=/data/"),
        QStringLiteral("MailboxRoot=/data/Mail/"),
        QStringLiteral("SigPath="),
        QStringLiteral("HelpPath="),
        QStringLiteral("ScriptPath="),
        QStringLiteral("AttachPath="),
        QStringLiteral("AddressPath="),
        QStringLiteral("TemplatePath=/data/Templates/"),
        QStringLiteral("IconPath="),
        QStringLiteral("SkinPath="),
        QStringLiteral("TempPath=/data/Temp/"),
        QStringLiteral("AddressBook=Friends"),
        QStringLiteral("LOSFile="),
        QStringLiteral("[--------------- END OF SUBMISSION ---------------]"),
    };
    EXPECT_EQ(SupportMessageLines(QStringLiteral("Work"), details, sources), golden);
    // The real machine's figures differ from host to host, so only a positive RAM size is asked of
    // them.
    EXPECT_GT(MachineSupportDetails().RamMb, 0);
}

TEST(SupportMessage, EveryPasswordValueIsRemoved)
{
    // The text before the first equals sign decides. "Passage = a=b" is cut after that sign, so
    // the space before it stays while the space after it and the second sign go. The \xe9 byte is
    // not valid UTF-8 on its own, so a round trip through decoded text would change it.
    const struct {
        const char* Text;
        const char* Redacted;
        const char* Why;
    } cases[] = {
        {"  smtppass=x\r\n", "  smtppass=<password removed>\r\n", "indented key, CR LF kept"},
        {"CryptDefaultPassword=739162\n", "CryptDefaultPassword=<password removed>\n", "key holding pass anywhere"},
        {"EncryptPass=y", "EncryptPass=<password removed>", "last line without an end"},
        {"Passage = a=b\n", "Passage =<password removed>\n", "value with its own ="},
        {"Name=pass\n", "Name=pass\n", "pass in the value only"},
        {"[PassSection]\n", "[PassSection]\n", "a section header has no key"},
        {"Caf\xe9=1\n", "Caf\xe9=1\n", "other bytes as they were"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RedactSettingsText(c.Text), QByteArray(c.Redacted)) << c.Why;
}

namespace {

class SupportCommand : public MailControllerTest {
protected:
    // Must stay above Bound, which takes its address: members are destroyed in reverse order, so
    // the recorder outlives the binding.
    TRecordingComposers Composers;
    TScopedBinding<SetComposerService> Bound{&Composers};
};

} // namespace

TEST_F(SupportCommand, APlainComposerGetsTheDetailsAndTheRedactedFiles)
{
    TtwAccount* account = AddAccount(QStringLiteral("Home"), false, true, false, false);
    account->FullName = QStringLiteral("Ann Lee");
    const QList<std::pair<QString, QByteArray>> files = {
        {Main->SettingsFileName, "[Program]\r\n  smtppass=x\r\nCryptDefaultPassword=739162\r\n"},
        {QStringLiteral("accounts.ini"), "[Home]\r\nEncryptPass=y\r\nPOPPass=zz\r\n"},
    };
    for (const auto& [name, text] : files) {
        // The name is appended directly, so DataFolder has to end in a separator. The file closes
        // at the end of each pass, which puts its text on disk before the command reads it.
        QFile file(Main->DataFolder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QFile::remove(Main->DataFolder + QStringLiteral("filters.ini"));
    ASSERT_TRUE(Controller->EmailSupport(QString()));
    // Asserted, since Last() below needs a window to return.
    ASSERT_EQ(Composers.Windows.size(), 1u);
    const TRecordingComposer& w = Composers.Last();
    EXPECT_FALSE(w.IsStyled);
    EXPECT_TRUE(w.Calls.contains(QStringLiteral("KeepFormatLast")));
    EXPECT_TRUE(w.Show);
    EXPECT_FALSE(w.InsertSig);
    EXPECT_EQ(w.Message.Subject, QStringLiteral("[SorlaSupport]: "));
    // Index 7 is the place this line has in the golden list too, after the empty line and six
    // lines of text. value() gives an empty array when the body is shorter.
    EXPECT_EQ(w.Message.Body.value(7), QByteArray("Name: Ann Lee"));
    ASSERT_EQ(w.Files.size(), 3);
    for (const QString& path : w.Files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray text = file.readAll();
        // The one-letter values are searched with their equals sign, as a bare x or y may occur in
        // ordinary text.
        for (const char* secret : {"=x", "739162", "=y", "zz"})
            EXPECT_FALSE(text.contains(secret)) << path.toStdString() << " holds " << secret;
    }
    EXPECT_TRUE(w.Files.last().endsWith(QLatin1String("filters.ini"))); // missing: attached empty
}
