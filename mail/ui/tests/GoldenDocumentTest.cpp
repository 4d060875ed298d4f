// Whole message documents against golden files: messages written by
// python's email package, rendered with fixed settings and a fixed token in
// place of the run's, compared line by line. A hostile corpus goes through
// python's html.parser, which reports any element or attribute the builder
// does not write and any program link without the run's token.
#include "foundation/CCommandLink.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMessageDocument.h"
#include "SorlaTestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Renders messages to HTML and checks the result in two ways, line by line against stored golden
// files and, for the hostile message, through a Python checker. A script writes the messages and
// their attachments once into a temporary folder that the tests share. Render loads one of them,
// applies the case's settings and replaces what differs between runs, so its output can be
// compared. The same run can also rewrite the golden files instead of comparing them.
const QString kDocuments = SORLA_TEST_DATA + QStringLiteral("/documents/");

// True means that Python ended normally with exit code 0 within 30 seconds. If it cannot start or
// takes longer, the result is false and output is left untouched. Otherwise output gets the
// standard output followed by the errors, so a traceback shows up in the failure text.
bool RunPython(const QStringList& arguments, QString* output = nullptr)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!python.waitForFinished(30000))
        return false;
    if (output)
        *output = QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError());
    return python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

class GoldenDocuments : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        QString output;
        Made = RunPython({kDocuments + QStringLiteral("make_messages.py"), Dir->path()}, &output);
        // Kept so that both tests can stop at their first line when the messages could not be
        // written.
        EXPECT_TRUE(Made) << output.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete Dir;
        Dir = nullptr;
    }

    static QString Files() { return Dir->path() + QStringLiteral("/files/"); }

    // The document of a written message, the run's token and the folder's path replaced.
    static QString Render(const QString& name, const std::function<void(TDocumentInput&)>& adjust)
    {
        TmsMessage message;
        const QString file = Dir->path() + u'/' + name + QStringLiteral(".eml");
        // The empty result stands for a missing message. Both callers assert that the document is
        // not empty, so a misspelt name fails there instead of being compared.
        if (!QFile::exists(file))
            return {};
        message.LoadFromFile(file);
        TDocumentInput in;
        if (!message.Sender.IsEmpty())
            in.FromHtml = FormatAddressHtml(message.Sender);
        for (int i = 0; i < message.Recipients.Count(); ++i)
            in.ToHtml << FormatAddressHtml(*message.Recipients.Items(i));
        in.Settings.DataFolder = Dir->path() + u'/';
        in.Settings.AttachFolder = Files();
        // A fixed width in place of measuring the picture keeps the document independent of the
        // image files.
        in.PictureWidth = [](const QString&) { return 1; };
        // Runs after the defaults, so a case can override any of them. The check is needed because
        // many cases pass no function, and calling an empty std::function throws.
        if (adjust)
            adjust(in);
        QString html = TMessageDocument(in, message, {}).RenderMessage().Lines.join(u'\n');
        // The link token and the temporary folder differ from run to run. With fixed words in
        // their place, a path in the document reads DATA/files/report.pdf whatever the folder was
        // called.
        html.replace(CommandLinkToken(), QStringLiteral("TESTTOKEN"));
        html.replace(Dir->path(), QStringLiteral("DATA"));
        return html;
    }

    // The names are joined to the folder as they are, without checking that such files exist.
    static QList<TDocumentAttachment> Stored(const QStringList& names)
    {
        QList<TDocumentAttachment> files;
        for (const QString& name : names)
            files << TDocumentAttachment{Files() + name, -1, {}};
        return files;
    }

    static inline QTemporaryDir* Dir = nullptr;
    static inline bool Made = false;
};

// Several goldens can share one message: "quotes" is rendered three times, with the default header
// mode and with modes 0 and 2. Adjust may be empty.
struct GoldenCase {
    const char* Golden;
    const char* Message;
    std::function<void(TDocumentInput&)> Adjust;
};

TEST_F(GoldenDocuments, EachDocumentEqualsItsGolden)
{
    ASSERT_TRUE(Made);
    // Makes the adjusting function for one flags value. The value is captured by copy because the
    // function outlives this call.
    const auto flags = [](int value) {
        return [value](TDocumentInput& in) {
            in.ServerFlags = value;
            in.Account = QStringLiteral("Home");
        };
    };
    const GoldenCase cases[] = {
        {"quotes", "quotes", {}},
        {"quotes-no-headers", "quotes", [](TDocumentInput& in) { in.Settings.HeaderMode = 0; }},
        {"quotes-full-headers", "quotes", [](TDocumentInput& in) { in.Settings.HeaderMode = 2; }},
        {"html-style", "html-style", {}},
        {"html-style-raw", "html-style", [](TDocumentInput& in) { in.RawView = true; }},
        {"alternative", "alternative", {}},
        {"list", "list", {}},
        {"recipients", "recipients", {}},
        {"partial-0", "partial", flags(0)},
        {"partial-2", "partial", flags(2)},
        {"partial-4", "partial", flags(4)},
        {"partial-8", "partial", flags(8)},
        {"feed", "feed", {}},
        {"invitation", "invitation", [](TDocumentInput& in) { in.AccountAddress = QStringLiteral("bob@example.org"); }},
        {"invitation-queued", "invitation-queued", {}},
        {"list-on-top", "attachments",
         [](TDocumentInput& in) {
             in.Settings.AttachmentsPane = false;
             in.Attachments = Stored({QStringLiteral("report.pdf"), QStringLiteral("lost.doc")});
         }},
        {"list-below", "attachments",
         [](TDocumentInput& in) {
             in.Settings.AttachmentsPane = false;
             in.Settings.ListOnTop = false;
             in.Attachments = Stored({QStringLiteral("report.pdf")});
         }},
        {"inline", "attachments",
         [](TDocumentInput& in) {
             in.Attachments = Stored({QStringLiteral("card.vcf"), QStringLiteral("meeting.ics"), QStringLiteral("dot.png"),
                                      QStringLiteral("forwarded.eml"), QStringLiteral("notes.txt"),
                                      QStringLiteral("page.htm"), QStringLiteral("att__1.txt")});
         }},
        {"alt-only", "alt-only", {}},
    };
    // Being set is enough, even to an empty value. The golden files are then overwritten with the
    // current output and no line is compared, so such a run proves nothing about the documents.
    const bool write = qEnvironmentVariableIsSet("SORLA_WRITE_GOLDEN");
    for (const GoldenCase& c : cases) {
        const QString html = Render(QLatin1String(c.Message), c.Adjust);
        ASSERT_FALSE(html.isEmpty()) << c.Golden;
        QFile golden(kDocuments + QStringLiteral("golden/") + QLatin1String(c.Golden) + QStringLiteral(".htm"));
        if (write) {
            ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
            // The line feed added here is the one the reading side chops off before it splits the
            // lines.
            golden.write(html.toUtf8() + '\n');
            continue;
        }
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << c.Golden;
        const QStringList expected = QString::fromUtf8(golden.readAll()).chopped(1).split(u'\n');
        const QStringList actual = html.split(u'\n');
        // Runs to the end of the longer document. Past the end of the shorter one value() gives an
        // empty string, so a surplus line is reported as long as it has text.
        for (int i = 0; i < qMax(expected.size(), actual.size()); ++i)
            if (expected.value(i) != actual.value(i)) {
                ADD_FAILURE() << c.Golden << " line " << i + 1 << "\n  golden: " << expected.value(i).toStdString()
                              << "\n  built:  " << actual.value(i).toStdString();
                // One difference usually shifts the lines after it, so the first is reported
                // alone. The failure is not fatal, and the remaining documents are still compared.
                break;
            }
    }
}

// The hostile message in every header mode and view, with a hostile card
// and a hostile file name inline and in the list, holds only the builder's
// markup; the checker itself finds a planted handler and an untokened link.
TEST_F(GoldenDocuments, TheHostileCorpusHoldsOnlyTheBuildersMarkup)
{
    ASSERT_TRUE(Made);
    // The second name is itself markup, so it shows whether names are escaped where the document
    // writes them.
    const QList<TDocumentAttachment> files =
        Stored({QStringLiteral("hostile.vcf"), QStringLiteral("<img src=x onerror=alert(1)>.txt")});
    const std::function<void(TDocumentInput&)> views[] = {
        [](TDocumentInput&) {},
        [](TDocumentInput& in) { in.Settings.HeaderMode = 2; },
        [](TDocumentInput& in) { in.Settings.HeaderMode = 0; },
        [](TDocumentInput& in) { in.RawView = true; },
        [&](TDocumentInput& in) {
            in.Settings.AttachmentsPane = false;
            in.Attachments = files;
        },
        [&](TDocumentInput& in) {
            in.Attachments = files;
            in.ServerFlags = 0;
            in.Account = QStringLiteral("Home");
            // The term is also the name of an element, which tests that marking matches adds no
            // markup the checker rejects.
            in.HighlightTerms = QStringList{QStringLiteral("script")};
        },
    };
    // The checker gets the run's token and then one file for each view, so a single Python run
    // covers them all.
    QStringList arguments{kDocuments + QStringLiteral("check_document.py"), CommandLinkToken()};
    int n = 0;
    for (const auto& view : views) {
        QString html = Render(QStringLiteral("hostile-values"), view);
        ASSERT_FALSE(html.isEmpty());
        EXPECT_FALSE(html.contains(QLatin1String("/etc/passwd\""))) << "no outside style sheet or strip";
        // Undoes the replacement made in Render, because the checker accepts program links just
        // with the token it was given.
        html.replace(QStringLiteral("TESTTOKEN"), CommandLinkToken());
        const QString name = Dir->path() + QStringLiteral("/hostile-%1.htm").arg(n++);
        // Local to the loop body, so the file is flushed and closed before the checker reads it
        // after the loop.
        QFile out(name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(html.toUtf8());
        arguments << name;
    }
    QString findings;
    EXPECT_TRUE(RunPython(arguments, &findings)) << findings.toStdString();

    const QString planted = Dir->path() + QStringLiteral("/planted.htm");
    QFile out(planted);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<html><body><img src=x onerror=alert(1)><a href=\"tavocommand:perform/delete\">x</a></body></html>");
    // This file object is still alive when the checker runs, so it must be closed by hand for the
    // text to be on disk.
    out.close();
    EXPECT_FALSE(RunPython({kDocuments + QStringLiteral("check_document.py"), CommandLinkToken(), planted}, &findings));
    // A false result could also mean that Python did not run, so the findings must name both
    // planted faults.
    EXPECT_TRUE(findings.contains(QLatin1String("attribute onerror")) && findings.contains(QLatin1String("untokened")))
        << findings.toStdString();
}

} // namespace
