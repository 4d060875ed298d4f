// The events of "events.ini" as the program binds them: the controller's
// engine runs them at start, on its tick and when mail is stored, and its
// save writes the file only after a run or an edit changed the list.
#include "shell/tests/support/ControllerTestSupport.h"

#include "app/automation/CAutomationBindings.h"
#include "automation/CEvents.h"
#include "automation/CtwFilter.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "shell/IMailStore.h"
#include "shell/forms/FUiServices.h"

#include <QBuffer>
#include <QDir>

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

namespace {

std::unique_ptr<TmsMessage> Message(const QByteArray& subject)
{
    QByteArray text = "From: s@example.org\r\nTo: me@example.org\r\nSubject: " + subject + "\r\n\r\nHello\r\n";
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    auto message = std::make_unique<TmsMessage>();
    message->LoadFromStream(buffer);
    return message;
}

} // namespace

// A message stored into a folder runs the "message added" events of that
// folder (or of a folder above it, when the event says so): a text, one
// filter rule that marks it, a script that sees the event's kind as its run mode.
TEST_F(BoundEvents, AStoredMessageRunsTheEventsOfItsFolder)
{
    QDir().mkpath(DataFolder());
    TtwEvents events(EventsFile());
    const auto add = [&](TEventAction action, const QString& target, const QString& folder, bool subfolders) {
        auto event = std::make_unique<TtwEvent>();
        event->Kind = TEventTrigger::OnAdd;
        event->Action = action;
        event->Target = target;
        event->Folder = folder;
        event->IncludeSubfolders = subfolders;
        events.Add(std::move(event));
    };
    add(eaShowText, QStringLiteral("added %subject%"), QStringLiteral("Work"), true);
    TtwFilter rule;
    rule.ConditionFields[0] = QStringLiteral("subject");
    rule.ConditionValues[0] = QStringLiteral("mark me");
    rule.ActionKinds[0] = faMark;
    rule.ActionArguments[0] = QStringLiteral("2");
    add(eaRunFilterRule, rule.SaveToLine(), QStringLiteral("In"), false);
    add(eaRunScript, QStringLiteral("Mode"), QStringLiteral("In"), false);
    ASSERT_TRUE(events.SaveToFile());
    Write(DataFolder() + QStringLiteral("Scripts/Mode.tav"), "Set #n #tavoscriptmode\r\nExportVar #n\r\n");
    int mark = -1;
    EXPECT_EQ(Run({}, [&](TFrmMain& main) {
                  IMailStore* store = main.MailStore();
                  TtwMailbox* in = store->FindMailbox(QStringLiteral("In"));
                  ASSERT_NE(store->CreateMailbox(QStringLiteral("Work\\Sub"))->AddMessage(Message("in sub").get(), true, false), nullptr);
                  ASSERT_NE(store->CreateMailbox(QStringLiteral("Other"))->AddMessage(Message("elsewhere").get(), true, false), nullptr);
                  const TIndexItem* marked = in->AddMessage(Message("mark me").get(), true, false);
                  ASSERT_NE(marked, nullptr);
                  mark = marked->Mark;
              }),
              0);
    EXPECT_EQ(TextMessages("added in sub"), 1) << "a folder below the event's";
    EXPECT_EQ(TextMessages("added elsewhere"), 0);
    EXPECT_EQ(mark, 2) << "the rule marked the message before it was stored";
    EXPECT_TRUE(ReadAll(DataFolder() + QStringLiteral("Scripts/Mode.ini")).contains("int_n=101"))
        << ReadAll(DataFolder() + QStringLiteral("Scripts/Mode.ini")).toStdString();
}
