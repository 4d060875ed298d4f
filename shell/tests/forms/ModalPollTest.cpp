// The window tests' modal poll: one that never found its modal ends with the
// test that started it, instead of answering a later test's modal through
// captures that are gone; a file dialog answered after its activation.
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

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

// A file dialog answered after it was activated, its name box focused: the
// file is still the one chosen.
TEST(ModalPoll, AFileIsChosenAlsoInAnActivatedDialog)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.path() + QStringLiteral("/chosen.ics");
    QFileDialog dialog(nullptr, QString(), folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(FormsTest::WaitFor([&] {
        return QApplication::focusWidget() && qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }));
    FormsTest::ChooseFile(dialog, file);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{file});
}
