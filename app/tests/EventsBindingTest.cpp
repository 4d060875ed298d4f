// The events of "events.ini" as the program binds them: the controller's
// engine runs them at start and on its tick, and its save writes the file
// only after a run or an edit changed the list.
#include "shell/tests/support/ControllerTestSupport.h"

#include "app/CAutomationBindings.h"
#include "shell/forms/FUiServices.h"

class BoundEvents : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        BindServices = [this](TShellServices& services) { Automation.AddServices(services); };
        BindController = [this](TFrmMain* main) { Automation.Bind(main); };
    }

    QString EventsFile() const { return DataFolder() + QStringLiteral("events.ini"); }
    int TextMessages(const QString& text) const
    {
        int count = 0;
        for (const auto& entry : Ui.Base.Log)
            count += entry.What == QStringLiteral("text message") && entry.Text == text;
        return count;
    }

    TFormUiServices FormUi;
    TAutomationBindings Automation{FormUi};
};

TEST_F(BoundEvents, OneTimeEventRunsOnceAndTheSaveDropsIt)
{
    // Line ends a save would not write: a rewrite shows.
    const QByteArray start = "x,5,started,,,,1,1,5,0,,20\n"
                             "x,5,once,,,,1,1,5,0,,10,,,,,,,,0,0,2\n";
    Write(EventsFile(), start);
    EXPECT_EQ(Run({}, [](TFrmMain& main) { main.TimerEventsTimer(); }), 0);
    EXPECT_EQ(TextMessages("started"), 1);
    EXPECT_EQ(TextMessages("once"), 1);
    EXPECT_EQ(ReadAll(EventsFile()), QByteArray("x,5,started,-16777201,1,,1,1,5,0,,20,,1,1,,1,,,0,0,0,0,0,,\r\n"));

    Write(EventsFile(), start.left(start.indexOf('\n') + 1));
    EXPECT_EQ(Run({}, [](TFrmMain& main) { main.TimerEventsTimer(); }), 0);
    EXPECT_EQ(TextMessages("started"), 2);
    EXPECT_EQ(ReadAll(EventsFile()), start.left(start.indexOf('\n') + 1)) << "nothing changed, nothing written";
}
