// "Junk Mail Filters" driven by clicks and keys: the sensitivity presets, the
// pre-fetch switch moving the junk rule at OK, the reset question.
#include "automation/tests/forms/AutomationFormsSupport.h"

#include "automation/forms/FJunk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

class JunkWindow : public ::testing::Test, public FilterWindowFixture {
protected:
    void SetUp() override
    {
        LoadFixtureLists();
        Automation.TokenCounts = [] { return std::pair{999, 5000}; };
        Program.JunkFiltered = 30;
        Program.JunkUnfiltered = 70;
    }
};

TEST_F(JunkWindow, SensitivityPresetsFollowTheBar)
{
    TFrmJunk window(Automation);
    window.show();
    window.pc->setCurrentIndex(1);
    window.BarSensitivity->setFocus();
    window.BarSensitivity->setValue(11);
    QTest::keyClick(window.BarSensitivity, Qt::Key_Right);
    EXPECT_EQ(window.cbSensitivity->currentText(), QStringLiteral("Medium Sensitivity"));
    QTest::keyClick(window.BarSensitivity, Qt::Key_Right);
    EXPECT_EQ(window.cbSensitivity->currentText(), QStringLiteral("Custom Sensitivity"));
    window.cbSensitivity->setFocus();
    QTest::keyClick(window.cbSensitivity, Qt::Key_Up);
    QTest::keyClick(window.cbSensitivity, Qt::Key_Down);
    EXPECT_EQ(window.BarSensitivity->value(), 15) << "a preset moves the bar";
    window.cbSensitivity->setCurrentIndex(3);
    Q_EMIT window.cbSensitivity->activated(3);
    EXPECT_EQ(window.BarSensitivity->value(), 15) << "custom leaves the bar";
    FormsTest::Screenshot(&window, QStringLiteral("junk-window-general"));
}

TEST_F(JunkWindow, PreFetchAndOkMoveTheJunkRuleToPrefetch)
{
    bool saved = false;
    Automation.SaveAllInformation = [&] { saved = true; };
    TFrmJunk window(Automation);
    window.show();
    EXPECT_TRUE(window.LblStatus->text().contains(QStringLiteral("not yet active")));
    EXPECT_TRUE(window.LblStatus->text().contains(QStringLiteral("30% of incoming messages (30)")));
    FormsTest::Screenshot(&window, QStringLiteral("junk-window-status"));
    window.pc->setCurrentIndex(1);
    QTest::mouseClick(window.cbPreFetch, Qt::LeftButton, {}, QPoint(4, window.cbPreFetch->height() / 2));
    QTest::mouseClick(window.BtnOK, Qt::LeftButton);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(Program.JunkPreFetch);
    const TFilterRuleList& prefetch = Engine.Lists.List(flkPrefetch);
    ASSERT_GE(prefetch.Count(), 1);
    EXPECT_EQ(prefetch.Rule(prefetch.Count() - 1), Engine.Lists.JunkRule());
    for (int i = 0; i < Engine.Lists.List(flkIncoming).Count(); ++i)
        EXPECT_NE(Engine.Lists.List(flkIncoming).Rule(i)->ActionKinds[0], faJunk);
}

TEST_F(JunkWindow, TheResetLinkAsksFirst)
{
    TFrmJunk window(Automation);
    window.show();
    FormsTest::WhenModal([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Are you sure you want to reset statistics?"));
        box->button(QMessageBox::No)->click();
    });
    window.LblStatusLinkClick(QStringLiteral("reset"));
    EXPECT_EQ(Program.JunkFiltered, 30) << "No keeps them";
    FormsTest::WhenModal([](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click(); });
    window.LblStatusLinkClick(QStringLiteral("RESET"));
    EXPECT_EQ(Program.JunkFiltered, 0);
    EXPECT_FALSE(window.LblStatus->text().contains(QStringLiteral("Reset statistics")));
}

TEST_F(JunkWindow, AMissingWordListIsMadeAndOpened)
{
    QString opened;
    Automation.MailFolder = Mail;
    Automation.OpenFileWithShell = [&](const QString& file) { opened = file; };
    TFrmJunk window(Automation);
    window.show();
    window.pc->setCurrentIndex(3);
    QTest::mouseClick(window.WordListButtons[1], Qt::LeftButton);
    EXPECT_EQ(opened, Mail + QStringLiteral("junksubject.txt"));
    EXPECT_TRUE(QFile::exists(opened));
}

} // namespace
