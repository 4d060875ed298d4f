// The window tests' modal poll: one that never found its modal ends with the
// test that started it, instead of answering a later test's modal through
// captures that are gone.
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDialog>

namespace {

bool gStalePollAnswered = false;

} // namespace

// The two cases run in this order: the first leaves its poll waiting.
TEST(ModalPoll, APollWhoseModalNeverComesIsLeftWaiting)
{
    FormsTest::WhenModal([](QWidget* modal) {
        gStalePollAnswered = true;
        modal->close();
    });
}

TEST(ModalPoll, ALaterTestsModalIsNotAnsweredByAnEarlierTestsPoll)
{
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(FormsTest::WaitFor([&] { return QApplication::activeModalWidget() == &dialog; }));
    // Long enough for a poll of every 10 ms to come round many times.
    FormsTest::Turn(300);
    EXPECT_FALSE(gStalePollAnswered);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(ModalPoll, AnswersTheModalOfItsOwnTest)
{
    bool answered = false;
    FormsTest::WhenModalIs<QDialog>([&](QDialog* modal) {
        answered = true;
        modal->reject();
    });
    QDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(answered);
}
