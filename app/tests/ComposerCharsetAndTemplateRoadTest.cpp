// What the SMTP peer receives from the running program, read by Python's
// email package: a styled body says in its head the charset it is encoded
// in, sent and kept in Draft; an answer with a template keeps the template's
// recipients.
#include "app/tests/ComposerProgramTest.h"

#include "app/tests/StoredMessages.h"
#include "mail/model/CMailbox.h"
#include "shell/forms/FAppMenus.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>

namespace {

// Types text as key presses whose text is each character (QTest's own typing
// knows only ASCII keys).
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The HTML parts of a checked message: each declares in its head what its
// Content-Type says, and a reader that follows the declaration reads text.
void ExpectHtmlDeclares(const QJsonObject& checked, const QString& charset, const QString& text, const char* why)
{
    const QJsonArray parts = checked.value(QStringLiteral("html_charsets")).toArray();
    ASSERT_FALSE(parts.isEmpty()) << why;
    for (const QJsonValue& value : parts) {
        const QJsonObject part = value.toObject();
        EXPECT_EQ(part.value(QStringLiteral("param")).toString(), charset) << why;
        EXPECT_EQ(part.value(QStringLiteral("meta")).toArray().size(), 1) << why;
        EXPECT_EQ(part.value(QStringLiteral("meta")).toArray().at(0).toString().toLower(), charset) << why;
        EXPECT_TRUE(part.value(QStringLiteral("as_meta")).toString().contains(text))
            << why << ": " << part.value(QStringLiteral("as_meta")).toString().toStdString();
    }
}

} // namespace

// "Grüße aus Köln" in a styled message, and in one sent as both plain and
// styled, with the program's charset ISO-8859-1 and with UTF-8; the copy
// saved to Draft first declares the same.
TEST_F(ComposerRoad, TheHtmlPartDeclaresTheCharsetItIsEncodedIn)
{
    const QString greeting = QStringLiteral("Grüße aus Köln");
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
        TtwMailbox* draft = main.GetSystemMailbox(mtDraft);
        ASSERT_NE(draft, nullptr);
        const struct {
            const char* Charset;
            TComposeFormat Format;
            const char* Why;
        } cases[] = {
            {"iso-8859-1", cfStyled, "styled, Latin-1"},
            {"iso-8859-1", cfBoth, "plain and styled, Latin-1"},
            {"utf-8", cfStyled, "styled, UTF-8"},
        };
        for (const auto& c : cases) {
            const QString charset = QString::fromLatin1(c.Charset);
            main.Settings.Program.CharSet = charset;
            main.Settings.Defaults.DefFormat = false;
            main.Settings.Defaults.Format = c.Format;
            QPointer<TFrmCompose> w = NewComposer(frame);
            ASSERT_FALSE(w.isNull()) << c.Why;
            ASSERT_EQ(w->Model().Format, c.Format) << c.Why;
            QTest::keyClicks(w->MemoTo, QStringLiteral("bob@example.org"));
            QTest::keyClick(w->MemoTo, Qt::Key_Tab);
            QTest::keyClicks(w->EditSubject, QString::fromLatin1(c.Why));
            w->Body->setFocus();
            TypeText(w->Body, greeting);
            ASSERT_TRUE(w->Body->toPlainText().contains(greeting)) << c.Why;

            w->Action(QStringLiteral("MenuSaveToDraft"))->trigger();
            const QStringList kept = QDir(draft->GetPath(true)).entryList({QStringLiteral("*.eml")}, QDir::Files);
            ASSERT_EQ(kept.size(), 1) << c.Why;
            const QJsonObject stored = CheckMessageFile(QDir(draft->GetPath(true)).filePath(kept.first()));
            ExpectHtmlDeclares(stored, charset, greeting, "kept in Draft");

            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            QJsonObject checked;
            const QByteArray data = SendByKeys(w, checked);
            ExpectHtmlDeclares(checked, charset, greeting, c.Why);
            if (HasFailure())
                ADD_FAILURE() << data.left(3000).toStdString();
            ASSERT_TRUE(FormsTest::WaitFor([&] { return draft->Items.CountLive() == 0; })) << c.Why;
        }
    });
}

// Reply with a template from the frame's "Reply &with Template" menu, and a
// forward with the account's forward template: the template's To, Cc and
// Bcc reach the peer beside the answer's own recipient; Bcc stays out of the
// headers.
TEST_F(ComposerRoad, AnAnswerWithATemplateKeepsTheTemplatesRecipients)
{
    BindServices = [this](TShellServices& services) { Compose->AddServices(services); };
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
        QDir().mkpath(main.TemplatesFolder);
        Write(main.TemplatesFolder + QStringLiteral("/Team.txt"),
              "%to%:lead@example.org\r\n%cc%:carol@example.org\r\n%bcc%:dave@example.org\r\n%body%\r\nNoted.\r\n");
        main.Services().Templates->ScanTemplates();
        main.Accounts()->Items(0)->TemplateF = QStringLiteral("Team");
        TtwMailbox* in = main.GetSystemMailbox(mtIn);
        ASSERT_NE(in, nullptr);
        ASSERT_NE(StoreMessageText(*in, "From: Bob Brown <bob@example.org>\r\nTo: Ann Writer <ann@example.org>\r\n"
                                        "Subject: Plans\r\nMessage-ID: <plans@example.org>\r\n"
                                        "Date: Mon, 14 Dec 2026 08:00:00 +0000\r\nX-Account: Home\r\n\r\n"
                                        "Shall we?\r\n"),
                  nullptr);
        QAbstractItemView* list = PickOnlyMessage(frame, QStringLiteral("In"));
        ASSERT_NE(list, nullptr);

        const struct {
            bool Reply;
            const char* To;
        } cases[] = {{true, "bob@example.org"}, {false, "erin@example.org"}};
        for (const auto& c : cases) {
            frame.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
            list->setFocus();
            if (c.Reply) {
                QMenu* menu = frame.Menus->Menu(QStringLiteral("ReplyWithTemplate1"));
                ASSERT_NE(menu, nullptr);
                Q_EMIT menu->aboutToShow();
                QAction* team = nullptr;
                for (QAction* action : menu->actions())
                    if (action->text().remove(u'&') == QStringLiteral("Team"))
                        team = action;
                ASSERT_NE(team, nullptr);
                team->trigger();
            } else {
                QTest::keyClick(list, Qt::Key_W, Qt::ControlModifier);
            }
            ASSERT_TRUE(FormsTest::WaitFor([&] { return Compose->Composers().size() == 1; })) << c.Reply;
            QPointer<TFrmCompose> w = Compose->Composers().first();
            ASSERT_TRUE(ComposerReady(w));
            if (!c.Reply) {
                w->MemoTo->setFocus();
                QTest::keyClick(w->MemoTo, Qt::Key_End, Qt::ControlModifier);
                QTest::keyClicks(w->MemoTo, QStringLiteral(", erin@example.org"));
            }
            const int before = SmtpDelivered();
            QJsonObject checked;
            const QByteArray data = SendByKeys(w, checked);
            QJsonObject envelope;
            SmtpDeliveredData(before + 1, &envelope);
            QStringList recipients;
            for (const QJsonValue& value : envelope.value(QStringLiteral("rcpt_tos")).toArray())
                recipients << value.toString();
            recipients.sort();
            QStringList expected{QStringLiteral("carol@example.org"), QStringLiteral("dave@example.org"),
                                 QStringLiteral("lead@example.org"), QString::fromLatin1(c.To)};
            expected.sort();
            EXPECT_EQ(recipients, expected) << data.left(1500).toStdString();
            // Header names as a reader takes them, in any case.
            QHash<QString, QString> headers;
            const QJsonObject read = checked.value(QStringLiteral("headers")).toObject();
            for (auto it = read.begin(); it != read.end(); ++it)
                headers.insert(it.key().toLower(), it.value().toString());
            EXPECT_TRUE(headers.value(QStringLiteral("to")).contains(QLatin1String(c.To)));
            EXPECT_TRUE(headers.value(QStringLiteral("to")).contains(QLatin1String("lead@example.org")));
            EXPECT_TRUE(headers.value(QStringLiteral("cc")).contains(QLatin1String("carol@example.org")))
                << data.left(1500).toStdString();
            EXPECT_FALSE(headers.contains(QStringLiteral("bcc")));
            EXPECT_FALSE(data.contains("dave@example.org"));
        }
    });
}
