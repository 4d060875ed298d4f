// InputBox and DialogBox against a host that records what the dialog would
// show and answers for the user.
#include "ScriptTestSupport.h"

namespace {

// Plays the user for the two input statements: it records each request and answers from fields
// that a test sets before the run. The ScriptInput fixture gives this host a parser of its own;
// RunAsked runs a script on it and turns a syntax error into its message, and Asked reads the
// variables left in that same parser.
class AnsweringHost : public TTestScriptHost {
public:
    using TTestScriptHost::TTestScriptHost;
    std::optional<QString> AskInput(const TInputRequest& request) override
    {
        Requests << request;
        return Answer;
    }
    bool ShowInputPage(const QString& caption, const QStringList& page, TFormPairs& pairs) override
    {
        Caption = caption;
        Page = page;
        pairs = Pairs;
        return Submit;
    }
    QList<TInputRequest> Requests;
    std::optional<QString> Answer;
    QString Caption;
    QStringList Page;
    TFormPairs Pairs;
    bool Submit = true;
};

class ScriptInput : public ScriptTest {
protected:
    AnsweringHost User{Dir.path()};
    // Declared after User because it is built on that host; members are constructed in the order
    // of declaration.
    TFrmParser Asker{User};

    QString RunAsked(const QByteArray& script)
    {
        WriteFile(ScriptFile(QStringLiteral("ask.tav")), script);
        try {
            // Ran is set only if the run returns; after a syntax error it keeps its earlier value.
            Ran = Asker.RunOnMessage(QStringLiteral("ask"), nullptr, QString(), 5, false);
        } catch (const ESyntaxError& e) {
            return e.Message();
        }
        return {};
    }
    QByteArray Asked(const QByteArray& name) const
    {
        const int index = Asker.FindVar(name);
        // Tells a variable that was never declared from one that is empty.
        return index < 0 ? QByteArray("<undeclared>") : Asker.Variables.VarValues.at(index);
    }
};

TEST_F(ScriptInput, InputBoxListsAndAnswers)
{
    User.Answer = QStringLiteral("No");
    // The marker is recognised in either case and cut out of the prompt, which leaves "Sure? "
    // with its trailing blank. The last parameter becomes the preset text.
    ASSERT_EQ(RunAsked("InputBox $b \"Sure? %BOOL%\"\nInputBox $h \"%bool% %headers%\" From"), QString());
    ASSERT_EQ(User.Requests.size(), 2);
    EXPECT_EQ(User.Requests[0].Prompt, QStringLiteral("Sure? "));
    EXPECT_EQ(User.Requests[0].Choices, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_EQ(Asked("$b"), "No");
    EXPECT_TRUE(User.Requests[1].Choices.contains(QStringLiteral("Subject"))) << "the later marker decides";
    EXPECT_EQ(User.Requests[1].Text, QStringLiteral("From"));

    EXPECT_EQ(RunAsked("InputBox $v"), QStringLiteral("InputBox needs at least 2, and at most 3 parameters"));
    EXPECT_EQ(RunAsked("InputBox #v a"), QStringLiteral("First parameter for InputBox has to be a string variable ($var)"));
}

TEST_F(ScriptInput, DialogBoxPageEscapesOutsideText)
{
    // &box is left out on purpose, as a form does not send an unticked box. The "on" sent for
    // &flag has to arrive in the script as 1.
    User.Pairs = {{QStringLiteral("$name"), QStringLiteral("Ann")}, {QStringLiteral("&flag"), QStringLiteral("on")}};
    ASSERT_EQ(RunAsked("Set $name \"\\\"><s>\"\nSet &flag 1\nSet &box 1\nSet $choice b\n"
                       "DialogBox Title \"Fill <in>\" \"<b>x\" $name \"%bool% Agree\" &flag \"Box\" &box \"%var%\" $choice"),
              QString());
    EXPECT_EQ(User.Caption, QStringLiteral("Title"));
    const QString page = User.Page.join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("<p>Fill &lt;in&gt;</p>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<tr><td>&lt;b&gt;x</td>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("value=\"&quot;&gt;&lt;s&gt;\""))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<input type=\"checkbox\" name=\"&amp;flag\" checked>  Agree"))) << page.toStdString();
    EXPECT_EQ(Asked("$name"), "Ann");
    EXPECT_EQ(Asked("&flag"), "1");
    EXPECT_EQ(Asked("&box"), "0") << "a box the form did not submit was cleared";
}

TEST_F(ScriptInput, DialogBoxFormsAndCancel)
{
    EXPECT_EQ(RunAsked("DialogBox a b"), QStringLiteral("DialogBox needs at least 4 parameters, or just 1 parameter"));
    User.Page.clear();
    // The first label and variable pair is valid and the second is not, so this shows that all
    // pairs are checked before the dialog opens.
    EXPECT_EQ(RunAsked("DialogBox t x l1 $ok l2 nosigil"), QStringLiteral("DialogBox parameters are incorrect"));
    EXPECT_TRUE(User.Page.isEmpty()) << "no dialog before the error";

    User.Pairs = {{QStringLiteral("$a"), QStringLiteral("1")}, {QStringLiteral("junk"), QStringLiteral("x")}};
    // A single parameter is taken as the finished page and shown without escaping. The submitted
    // name without a sigil must not upset the run.
    ASSERT_EQ(RunAsked("DialogBox \"<form><input name=$a></form>\""), QString());
    EXPECT_EQ(User.Page, QStringList{QStringLiteral("<form><input name=$a></form>")});
    EXPECT_EQ(Asked("$a"), "1");

    // Cancelling ends the run without an error message: Ran is false and the Set after the dialog
    // is not reached.
    User.Submit = false;
    ASSERT_EQ(RunAsked("DialogBox t x lbl\nSet $after 1"), QString());
    EXPECT_FALSE(Ran);
    EXPECT_EQ(Asked("$after"), "<undeclared>");
}

} // namespace
