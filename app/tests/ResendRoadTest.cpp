// A message that came with an attachment leaves again by Redirect (Ctrl+B), a
// "menu/bounce" link and Resend Message (Shift+Alt+R): each sends it through
// the SMTP peer whole, its file under the name the sender gave it (the store
// keeps the second "chart.png" as "chart1.png"), and with none of the store's
// own headers or local paths. Python's email package reads what the peer got.
#include "MessageListRows.h"
#include "PeerMaildir.h"
#include "WholeProgramTest.h"

#include "app/compose/CComposeBindings.h"
#include "app/mail/CNetworkBindings.h"
#include "compose/forms/FCompose.h"
#include "compose/tests/support/SmtpDeliveries.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "shell/IMailStore.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>

namespace {

// Two mails with an equally named file go from the POP peer into In, and the second is then sent
// to the SMTP peer three times, once for each road in a table. WithChart builds the mails, Live
// counts what arrived, and PythonReads turns the delivered bytes into lines the checks can search.
// The roads differ only in how the composer is opened; the new recipient, the sending and the
// checks are shared. This text goes into the mail as it stands and is compared with Python's own
// encoding of the decoded file, so a changed byte shows.
const char kChart[] = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

// The number goes into the subject, the id and the body but not into the file name: 1 and 2 give
// "chart 1" and "chart 2", both with "chart.png". That clash makes the store rename the second
// file.
QByteArray WithChart(int n)
{
    return "From: Ann Example <ann@example.org>\r\nTo: sorla@example.org\r\nSubject: chart " + QByteArray::number(n) +
           "\r\nMessage-ID: <chart" + QByteArray::number(n) +
           "@example.org>\r\nDate: Mon, 2 Mar 2026 09:00:00 +0000\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n"
           "The chart, take " + QByteArray::number(n) +
           ".\r\n--b\r\nContent-Type: image/png; name=\"chart.png\"\r\nContent-Transfer-Encoding: base64\r\n"
           "Content-Disposition: attachment; filename=\"chart.png\"\r\n\r\n" + QByteArray(kChart) + "\r\n--b--\r\n";
}

// What Python's email package reads in a message: its header names, then
// each part with a file name and its decoded bytes in base64.
QString PythonReads(const QByteArray& bytes)
{
    QProcess python;
    // The script is passed as an argument of its own, without a shell, so its quotes and line
    // breaks need no escaping.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, email, base64\n"
                                 "m = email.message_from_bytes(sys.stdin.buffer.read())\n"
                                 "print('headers', ' '.join(k.lower() for k in m.keys()))\n"
                                 "print('from', m.get('From', ''))\n"
                                 "for p in m.walk():\n"
                                 "    if p.get_filename():\n"
                                 "        print('part', p.get_content_type(), p.get_filename(),\n"
                                 "              base64.b64encode(p.get_payload(decode=True)).decode())\n")});
    python.write(bytes);
    // Python reads its input to the end; without closing the channel it would wait for more until
    // the timeout.
    python.closeWriteChannel();
    python.waitForFinished(30000);
    // If Python fails, the result is empty or cut short, and the check for the attachment line
    // then fails in the test.
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// Entries marked deleted stay in Items, so its size would count too many.
int Live(TtwMailbox* mailbox)
{
    int n = 0;
    for (const TIndexItem* item : mailbox->Items)
        n += item->Deleted ? 0 : 1;
    return n;
}

} // namespace

class ResendRoad : public WholeProgramTest {};

TEST_F(ResendRoad, RedirectBounceAndResendSendTheMessageWholeWithoutTheStoresHeaders)
{
    TPeerMaildir server;
    // Dovecot knows a message by its file's name: a repeated run puts new ones.
    static int run = 0;
    // Run 1 uses the numbers 3 and 4, run 2 uses 5 and 6, so no name comes twice within a process.
    // Padded to five digits, the first name is "1910000003.M1P1.resend".
    ++run;
    server.Put(QStringLiteral("19100%1.M1P1.resend").arg(run * 2 + 1, 5, 10, QLatin1Char('0')), WithChart(1));
    server.Put(QStringLiteral("19100%1.M1P1.resend").arg(run * 2 + 2, 5, 10, QLatin1Char('0')), WithChart(2));
    // The starters share one signature so that the loop can call them alike; each ignores the
    // parameters it does not need.
    struct Road {
        const char* name;
        std::function<void(TFrmApp&, QTreeView*)> start;
    };
    const Road roads[] = {
        {"Redirect (Ctrl+B)", [](TFrmApp&, QTreeView* list) { QTest::keyClick(list, Qt::Key_B, Qt::ControlModifier); }},
        {"a menu/bounce link", [](TFrmApp&, QTreeView*) { ExecuteInternalCommand(QStringLiteral("menu/bounce"), {}); }},
        {"Resend Message (Shift+Alt+R)",
         [](TFrmApp& frame, QTreeView*) { QTest::keyClick(&frame, Qt::Key_R, Qt::ShiftModifier | Qt::AltModifier); }},
    };
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        // A failed ASSERT inside the helper leaves only the helper; this wrapper stops the test as
        // well.
        ASSERT_NO_FATAL_FAILURE(UsePeerAccountOnly(main));
        TtwAccount* account = main.Accounts()->FindAccount(QStringLiteral("Home"));
        // Outgoing mail goes to the local SMTP peer, whose deliveries are counted and read back
        // below.
        account->SMTP = QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Smtp().Port(QStringLiteral("smtp")));
        account->SMTPAuthType = 0;
        account->Email = QStringLiteral("sorla@example.org");
        account->FullName = QStringLiteral("Sorla User");
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        // The index must be loaded before Live walks the items, and a null mailbox stops here
        // before it is used.
        ASSERT_TRUE(in && in->EnsureIndexLoaded());
        // Counted relative to what is already there, so mail left in In does not disturb the
        // check.
        const int before = Live(in);
        auto* network = Unit<TNetworkBindings>();
        ExecuteInternalCommand(QStringLiteral("menu/checkmail"), {});
        // Waits for three things: both mails filed, the server emptied, and the check itself over,
        // so that it no longer runs beside the sending.
        ASSERT_TRUE(FormsTest::WaitFor(
            [&] { return Live(in) == before + 2 && server.Files().isEmpty() && !network->MailCheck.Running(); }, 60000))
            << main.ProgressLog.join(u'\n').toStdString();
        // Shows that the rename really took place; otherwise the later check that "chart1.png"
        // does not leave would prove nothing.
        ASSERT_TRUE(QFileInfo::exists(QDir(main.AttachFolder).filePath(QStringLiteral("chart1.png"))))
            << "the second chart is kept under another name";

        QTreeView* list = ClickFirstRowOfIn(frame, before + 2);
        ASSERT_NE(list, nullptr);
        auto* preview = FindWidget<TFrmMsg>(frame);
        ASSERT_NE(preview, nullptr);
        auto* compose = Unit<TComposeBindings>();
        for (const Road& road : roads) {
            SCOPED_TRACE(road.name);
            frame.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
            // The second mail is the one whose stored file has the changed name. It is selected
            // anew for each road, since the previous one opened and closed a composer.
            ASSERT_TRUE(ClickRow(frame, QStringLiteral("chart 2"), {}));
            // The preview follows the selection with a delay; the road starts once it has reached
            // this message.
            ASSERT_TRUE(FormsTest::WaitFor([&] {
                return preview->CommandItem() && preview->CommandItem()->Subject == QStringLiteral("chart 2");
            }, 30000));
            road.start(frame, list);
            // On failure the text names the modal window and the focused widget, which tells a
            // blocked shortcut from one that went elsewhere.
            ASSERT_TRUE(FormsTest::WaitFor([&] { return compose->Composers().size() == 1; }, 30000))
                << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className() : "no modal")
                << " focus " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
            // Becomes null by itself when the composer is destroyed, which the wait after sending
            // relies on.
            QPointer<TFrmCompose> w = compose->Composers().first();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            // Selected first, so that the typing replaces whatever recipient the road filled in.
            w->MemoTo->selectAll();
            w->MemoTo->setFocus();
            QTest::keyClicks(w->MemoTo, QStringLiteral("carol@example.org"));
            // Taken before sending. The count grows by one for each road, and sent + 1 is also the
            // number under which this delivery is read back.
            const int sent = SmtpDelivered();
            QTest::keyClick(w->MemoTo, Qt::Key_Return, Qt::ControlModifier);
            ASSERT_TRUE(FormsTest::WaitFor([&] { return w.isNull() && SmtpDelivered() == sent + 1; }, 60000))
                << main.ProgressLog.join(u'\n').toStdString();
            QJsonObject envelope;
            const QByteArray data = SmtpDeliveredData(sent + 1, &envelope);
            // The envelope holds the recipients given to the server, which need not agree with the
            // To header in the mail.
            EXPECT_EQ(envelope.value(QStringLiteral("rcpt_tos")).toArray().first().toString(),
                      QStringLiteral("carol@example.org"));
            const QString read = PythonReads(data);
            // Type, name and content are checked as one line, so the right file under a wrong name
            // fails too.
            EXPECT_TRUE(read.contains(QStringLiteral("part image/png chart.png ") + QLatin1String(kChart)))
                << read.toStdString();
            EXPECT_FALSE(read.contains(QLatin1String("chart1.png"))) << read.toStdString();
            // The first line holds header names in lower case without their values, so a subject
            // or address cannot trigger the search below.
            const QString headers = read.section(u'\n', 0, 0);
            for (const char* local : {"x-tavo-", "delivery-date", "status", "x-account"})
                EXPECT_FALSE(headers.contains(QLatin1String(local))) << local << ": " << headers.toStdString();
            // indexOf gives -1 when the path is absent. On failure up to 300 bytes are shown,
            // starting 200 before the match but not before the beginning: a match at 50 shows from
            // 0.
            const qsizetype at = data.indexOf(main.DataFolder.toUtf8());
            EXPECT_LT(at, 0) << "no local path leaves: " << data.mid(std::max<qsizetype>(0, at - 200), 300).constData();
        }
    });
}
