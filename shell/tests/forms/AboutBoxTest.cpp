/*
 * Shows the about box, sends it simulated clicks and keys, and checks what closes it, what keeps
 * it open and where its links lead. A web link goes from the box to the bound TOpeningTargets,
 * which records it and passes it to ShellOpenFile, and TRecordingOpener tells what reached the
 * desktop. Each time the box is shown, the test waits until its window is exposed before it sends
 * input.
 */
#include "FormsTestSupport.h"
#include "foundation/CScopedBinding.h"
#include "foundation/CVersionInfo.h"
#include "foundation/FOpenFiles.h"
#include "foundation/tests/support/RecordingOpener.h"
#include "shell/forms/FAboutPIM.h"
#include "shell/tests/RecordingTargets.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Links reach the desktop's opener as the program's controller sends them.
class TOpeningTargets : public TRecordingTargets {
public:
    void ShellOpen(const QString& t) override
    {
        TRecordingTargets::ShellOpen(t);
        // Recording alone would end the link in the test's list, and the rule inside ShellOpenFile
        // would never be tried.
        ShellOpenFile(t);
    }
};

const TAboutAddresses kAddresses{QStringLiteral("https://sorla.example.org/"), QStringLiteral("help@example.org")};

void ClickAt(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5)); }

} // namespace

TEST(AboutBox, ShowsTheVersionAndClosesOnAClickOrKey)
{
    TFrmAboutP box(QStringLiteral("Sorla 2.0 (1)"), TAboutAddresses{});
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_EQ(box.LblVersion->text(), TtwVersionInfo().GetValue(QStringLiteral("FileVersion")));
    EXPECT_FALSE(box.LblVersion->text().isEmpty());
    EXPECT_EQ(box.size(), box.Image->pixmap().size()) << "the box takes the picture's size";
    EXPECT_FALSE(box.lblURL->isVisible()) << "no address configured";
    EXPECT_FALSE(box.lblEmail->isVisible());
    ClickAt(box.LblVersion);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);

    // The same box is shown again, so closing must leave it usable a second time.
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_X);
    EXPECT_FALSE(box.isVisible()) << "any key closes";
}

TEST(AboutBox, TheOButtonShowsTheThanksAndAClickHidesThem)
{
    TFrmAboutP box(QString(), kAddresses);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    FormsTest::Screenshot(&box, "about-box");
    QTest::mouseClick(box.SpeedButton1, Qt::LeftButton);
    ASSERT_TRUE(box.MemoThanks->isVisible());
    EXPECT_EQ(box.MemoThanks->y(), 100);
    EXPECT_TRUE(box.MemoThanks->toPlainText().startsWith("Thanks to everyone")) << "from the resource text";
    EXPECT_EQ(box.MemoThanks->toPlainText().split(u'\n'), box.Thanks.Strings());
    FormsTest::Screenshot(&box, "about-box-thanks");
    // A text edit receives its mouse events on the viewport inside it, so the click has to be sent
    // there.
    ClickAt(box.MemoThanks->viewport());
    EXPECT_FALSE(box.MemoThanks->isVisible());
    EXPECT_TRUE(box.isVisible()) << "hiding the thanks keeps the box";
}

TEST(AboutBox, LinksCloseTheBoxAndFollowTheProgramsLinkRule)
{
    const TRecordingOpener opener;
    TOpeningTargets targets;
    // Declared last so that it is released first, while the targets it refers to still exist.
    const TBoundRecording bound(targets);
    struct TCase {
        QString web;
        QStringList opened;
        const char* why;
    };
    const TCase cases[] = {
        {QStringLiteral("file:///etc/passwd"), {}, "a scheme the rule keeps inside opens nothing"},
        {kAddresses.Web, {kAddresses.Web}, "the web address reaches the desktop"},
    };
    for (const TCase& c : cases) {
        // A click on the link closes the box, so each case gets a new one.
        TFrmAboutP box(QString(), {c.web, kAddresses.Support});
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        ASSERT_TRUE(box.lblURL->isVisible());
        ClickAt(box.lblURL);
        EXPECT_FALSE(box.isVisible()) << c.why;
        // When nothing should open there is no arrival to wait for, so a short wait is enough; the
        // real address gets longer to reach the opener.
        EXPECT_EQ(opener.Opened(c.opened.isEmpty() ? 300 : 5000), c.opened) << c.why;
    }

    TFrmAboutP box(QString(), kAddresses);
    QString to;
    // The support address does not take the web link's way: the box hands it to this hook, and the
    // caller starts the message.
    box.OnNewMessageTo = [&](const QString& address) { to = address; };
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    ClickAt(box.lblEmail);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(to, kAddresses.Support) << "the support address starts a message";
}
