// The UI services and the absent services: what a headless run answers.
#include "shell/CConsoleUiServices.h"
#include "shell/tests/support/CRecordingUiServices.h"
#include "shell/CShellServices.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(ConsoleUiServices, QuestionsAnswerNoOrCancelWithoutWaiting)
{
    TConsoleUiServices ui;
    // The answer is the refusing button even when the default is pbYes or pbOK: No goes before
    // Cancel, Cancel before OK, and a box with OK alone answers OK.
    EXPECT_EQ(ui.Ask(QStringLiteral("Proceed?"), TMessageKind::Confirmation, pbYes | pbNo | pbCancel, pbYes, nullptr),
              pbNo);
    EXPECT_EQ(ui.Ask(QStringLiteral("Save?"), TMessageKind::Confirmation, pbOK | pbCancel, pbOK, nullptr), pbCancel);
    EXPECT_EQ(ui.Ask(QStringLiteral("Note"), TMessageKind::Information, pbOK, pbOK, nullptr), pbOK);
    EXPECT_FALSE(ui.IsCapsLockOn());
}

TEST(RecordingUiServices, OneLogForPromptsAndWindows)
{
    TRecordingUiServices ui;
    ui.ShowMessage(QStringLiteral("hello"), TMessageKind::Information);
    ui.ShowFrame();
    ui.OpenComposeWindow({QStringLiteral("a@example.org"), false, {}, {}});
    ASSERT_EQ(ui.Base.Log.size(), 3);
    // Prompts and windows share one log in call order, so the frame sits at index 1, between the
    // message and the compose window.
    EXPECT_EQ(ui.Base.Log[1].What, QStringLiteral("frame"));
    EXPECT_EQ(ui.TextsOf(QStringLiteral("compose")), QStringList{QStringLiteral("a@example.org")});
}

TEST(AbsentServices, MailJobsEndOnTheEventLoop)
{
    TShellServices services;
    int ended = 0;
    services.MailCheck->CheckAllMail([&] { ++ended; });
    services.SendQueue->SendQueued(true, [&] { ++ended; });
    // Neither callback runs inside its call; both wait for the event loop. The lambdas hold ended
    // by reference, so it has to outlive processEvents.
    EXPECT_EQ(ended, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(services.Instance->IsFirstInstance());
    EXPECT_FALSE(services.Restart->RestartProgram({QStringLiteral("/forcestart")}));
}
