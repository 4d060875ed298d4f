// "Check for Update" in the running program against the HTTP peer: the wait
// window shows while each page is fetched, and the read-me the page names is
// shown in the read-me window when the user asks for it.
#include "WholeProgramTest.h"

#include "mail/transport/tests/support/TPeers.h"
#include "shell/CProgramServices.h"
#include "shell/CShellServices.h"
#include "shell/CWebFileInfo.h"
#include "shell/forms/FUpdateWindows.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The value goes in unescaped, so it must hold no double quote. Both places are filled by one arg
// call, so a percent sign followed by a digit in the value is left as it is.
QString Meta(const char* tag, const QString& value)
{
    return QStringLiteral("<META HTTP-EQUIV=\"%1\" CONTENT=\"%2\">\n").arg(QLatin1String(tag), value);
}

// Writes into the peer's files folder, which the test addresses as /files/ in its URLs. An older
// page of the same name is replaced, and a short write gives false. The file closes on return, so
// the page is complete before anything fetches it.
bool PutPage(TPeer& http, const QString& name, const QByteArray& body)
{
    QFile file(http.Value(QStringLiteral("dir")) + QStringLiteral("/files/") + name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(body) == body.size();
}

// Presses the button of the next question box whose text holds words.
void AnswerQuestion(const QString& words, QMessageBox::StandardButton button, const std::function<void()>& then = {})
{
    // Only arms the answer and returns. Both lambdas hold copies because they run later, when the
    // box is up and the arguments are gone.
    FormsTest::WhenModalMatches(
        [words](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            return box && box->text().contains(words);
        },
        [button, then](QWidget* modal) {
            // Runs while the box is still open, so a handler for the window that the click brings
            // up is armed before that window can appear.
            if (then)
                then();
            static_cast<QMessageBox*>(modal)->button(button)->click();
        });
}

} // namespace

class UpdateCheckRoad : public WholeProgramTest {};

TEST_F(UpdateCheckRoad, TheReadMeIsShownInItsWindowAfterTheWaitWindow)
{
    TPeer& http = TPeers::Instance().Http();
    ASSERT_TRUE(http.Running());
    const QString base = QStringLiteral("https://localhost:") + http.Value(QStringLiteral("https")) + QStringLiteral("/files/");
    ASSERT_TRUE(PutPage(http, QStringLiteral("road-readme.txt"), "What is new\r\nLine two\n"));
    ASSERT_TRUE(PutPage(http, QStringLiteral("road-update.html"),
                        (Meta("srl_version", QStringLiteral("99.0 (1)")) + Meta("srl_readme", base + "road-readme.txt"))
                            .toUtf8()));
    RunProgram([&](TFrmMain&, TFrmApp& frame) {
        // ProgramServices is set only while RunProgram runs, so the cast has to be made in here.
        auto* program = dynamic_cast<TDesktopProgramServices*>(ProgramServices->UpdateCheck);
        ASSERT_NE(program, nullptr);
        TWebFileInfo& info = program->WebFileInfo();
        info.SetHomeURL(base + QStringLiteral("road-update.html"));
        // The pages come over https from the local peer, so its CA has to be known before the menu
        // item starts the first fetch.
        QFile ca(TPeers::Instance().CaFile());
        ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
        info.AddCaCertificates(QSslCertificate::fromData(ca.readAll()));

        QString shownText, shownTitle;
        bool waitGoneUnderReadMe = false;
        FormUi->ModalPrompts = true;
        // The handlers are nested in the order the windows come: Yes to the first question, OK in
        // the read-me, No to the web page question.
        AnswerQuestion(QStringLiteral("view the ReadMe"), QMessageBox::Yes, [&] {
            FormsTest::WhenModalIs<TFrmReadMe>([&](TFrmReadMe* window) {
                shownTitle = window->windowTitle();
                shownText = window->Memo->toPlainText();
                // Starts as true only once the read-me is up, and a visible wait window clears it.
                // If the read-me never opens, the flag stays false and the test fails.
                waitGoneUnderReadMe = true;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* wait = dynamic_cast<TFrmUpdateWait*>(w); wait && wait->isVisible())
                        waitGoneUnderReadMe = false;
                AnswerQuestion(QStringLiteral("Open its web page"), QMessageBox::No);
                QTest::mouseClick(window->BtnOk, Qt::LeftButton);
            });
        });
        auto* item = frame.findChild<QAction*>(QStringLiteral("CheckforUpdate1"));
        ASSERT_NE(item, nullptr);
        // The results are read right after this call with no further wait, so the whole exchange,
        // modal windows included, has to run inside it.
        item->trigger();
        FormUi->ModalPrompts = false;

        EXPECT_EQ(shownTitle, QStringLiteral("Read Me"));
        // The page was written with a CRLF after its first line; the memo's plain text has bare
        // line feeds.
        EXPECT_EQ(shownText, QStringLiteral("What is new\nLine two\n"));
        EXPECT_TRUE(waitGoneUnderReadMe) << "the wait window closes when the read-me has come";
        // The wait window is made on the first fetch and kept for the next one.
        TFrmUpdateWait* wait = nullptr;
        // topLevelWidgets also lists hidden windows, so the closed wait window is still found.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<TFrmUpdateWait*>(w))
                wait = found;
        ASSERT_NE(wait, nullptr) << "no wait window was shown";
        EXPECT_FALSE(wait->isVisible());
        // The label keeps its last text, which shows that the read-me's fetch, not just the update
        // page's, used this window.
        EXPECT_EQ(wait->Lbl->text(), QStringLiteral("Retrieving ReadMe..."));
    });
}
