// The print command following the view: which road each view takes, the
// printable area in screen pixels and the calendar definitions' sizes.
#include "exchange/CPrintDispatch.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "shell/CViewPages.h"
#include "shell/tests/RecordingTargets.h"
#include "shell/tests/support/LoadedControllerSupport.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Answers with the view and page a test has set and writes down each print request instead of
// printing. Only the calendar manager and the planner receive a sizing, so Sizings grows with
// those two calls while Calls grows with all of them.
class TRecordingPrintTargets final : public IPrintTargets {
public:
    int View = mvMessages;
    TPrinterPageExtent Page;
    QStringList Calls;
    QList<TCalendarPrintSizing> Sizings;

    int CurrentView() const override { return View; }
    TPrinterPageExtent GetPrinterPageExtent() override { return Page; }
    void PrintPreviewMsg(TmsMessage& message) override { Calls << QStringLiteral("preview ") + message.Subject; }
    void PrintMessage(TmsMessage& message) override { Calls << QStringLiteral("print ") + message.Subject; }
    bool PrintCalendarManager(const TCalendarPrintSizing& sizing) override
    {
        Calls << QStringLiteral("calendar manager");
        Sizings << sizing;
        return true;
    }
    bool PrintPlanner(const TCalendarPrintSizing& sizing) override
    {
        Calls << QStringLiteral("planner");
        Sizings << sizing;
        return true;
    }
    bool PrintContacts() override
    {
        Calls << QStringLiteral("contacts");
        return false;
    }
};

class PrintDispatch : public LoadedController {
protected:
    // Puts a small message into In by way of the stream reader, so its subject comes from a parsed
    // header. The result may be null if the mailbox refuses the message; a test that uses the item
    // should check that first.
    TIndexItem* AddToIn(const QByteArray& subject)
    {
        QByteArray raw = "From: a@example.org\r\nSubject: " + subject + "\r\n\r\nbody\r\n";
        QBuffer buffer(&raw);
        buffer.open(QIODevice::ReadOnly);
        TmsMessage message;
        message.LoadFromStream(buffer);
        return Box(QStringLiteral("In"))->AddMessage(&message, false, false);
    }
    // Runs the print command once for a view and returns the calls it made. The selection is
    // copied into the callback, which stays in Main after this method has returned. Calls is
    // cleared each time but Sizings is not, so a test that dispatches twice finds the newest
    // sizing at the end.
    QStringList Dispatch(int view, const QList<TIndexItem*>& selection = {})
    {
        Targets.View = view;
        Targets.Calls.clear();
        Main->SelectedMessages = [selection] { return selection; };
        TPrintDispatch(*Main, Targets).PrintwithPreview1Click();
        return Targets.Calls;
    }
    TRecordingPrintTargets Targets;
};

// A Letter page at 600 dpi: 8.5 x 11 inches, a quarter inch unprintable.
TPrinterPageExtent LetterPage(bool portrait)
{
    TPrinterPageExtent page;
    // The offset is 0.25 x 600 = 150 units and the sides are 8.5 x 600 = 5100 and 11 x 600 = 6600.
    // The offset stays the same on both axes when the page is turned.
    page.OffsetX = page.OffsetY = 150;
    page.Width = portrait ? 5100 : 6600;
    page.Height = portrait ? 6600 : 5100;
    page.PrinterDpiX = page.PrinterDpiY = 600;
    return page;
}

} // namespace

TEST_F(PrintDispatch, TheFirstSelectedMessageIsPreviewedTheOthersPrinted)
{
    // The braces are evaluated from left to right, so the messages enter the mailbox in the order
    // in which they are selected.
    const QList<TIndexItem*> three{AddToIn("one"), AddToIn("two"), AddToIn("three")};
    ASSERT_FALSE(three.contains(nullptr));
    EXPECT_EQ(Dispatch(mvMessages, three),
              (QStringList{QStringLiteral("preview one"), QStringLiteral("print two"), QStringLiteral("print three")}));
    EXPECT_TRUE(Dispatch(mvMessages).isEmpty()) << "no selection prints nothing";
}

TEST_F(PrintDispatch, EachViewTakesItsRoad)
{
    const struct {
        int View;
        QStringList Calls;
        const char* Why;
    } cases[] = {
        {mvQuickGuide, {}, "overview pages print nothing"},
        {mvToday, {}, "overview pages print nothing"},
        {mvEmpty, {}, "overview pages print nothing"},
        {mvCalendar, {QStringLiteral("calendar manager")}, "calendar"},
        {mvTasks, {QStringLiteral("calendar manager")}, "tasks"},
        {mvYear, {QStringLiteral("calendar manager")}, "year"},
        {mvPlanner, {QStringLiteral("planner")}, "planner"},
        {mvContacts, {QStringLiteral("contacts")}, "contacts"},
    };
    Targets.Page = LetterPage(false);
    // A message is selected in every case, even for the overview pages. Their empty lists
    // therefore come from the view and not from a lack of something to print.
    for (const auto& c : cases)
        EXPECT_EQ(Dispatch(c.View, {AddToIn("unused")}), c.Calls) << c.Why;
}

// A message window's print is its own message's, through the mail
// controller, whatever view the frame shows.
TEST_F(PrintDispatch, AMessageWindowPrintsItsOwnMessageInAnyView)
{
    TRecordingTargets commands;
    TBoundRecording bound{commands};
    Targets.View = mvCalendar;
    Targets.Page = LetterPage(false);
    // The sender decides before the view does. The calendar view is set on purpose: if the view
    // were asked first, the calendar manager would be called here, as it is for the frame below.
    TPrintDispatch(*Main, Targets).Print({TCommandSender::TKind::MessageWindow, nullptr});
    EXPECT_TRUE(Targets.Calls.isEmpty());
    EXPECT_EQ(commands.Calls, QStringList{QStringLiteral("PrintPreviewMsg(msg)")});
    TPrintDispatch(*Main, Targets).Print({TCommandSender::TKind::Frame, nullptr});
    EXPECT_EQ(Targets.Calls, QStringList{QStringLiteral("calendar manager")});
}

TEST_F(PrintDispatch, CalendarImagesTake85PercentOfTheLandscapeArea)
{
    Targets.Page = LetterPage(true);
    Dispatch(mvTasks);
    ASSERT_EQ(Targets.Sizings.size(), 1);
    const TCalendarPrintSizing& tasks = Targets.Sizings.constFirst();
    // Turned: 150..6750 by 150..5250 device units at 600 dpi = 24..1080 x 24..840 pixels.
    EXPECT_EQ(tasks.Left, 24);
    EXPECT_EQ(tasks.Top, 24);
    // The turned area is 1056 x 816 pixels; 85 percent is 897.6 x 693.6, and the conversion to int
    // drops the fraction, giving 897 x 693.
    EXPECT_EQ(tasks.Width, int((1080 - 24) * 0.85)) << "width from the page's height";
    EXPECT_EQ(tasks.Height, int((840 - 24) * 0.85));
    EXPECT_EQ(tasks.Footer1, Main->VersionCaption);
    EXPECT_EQ(tasks.DefaultReport, 1) << "the tasks view preselects the second definition";
    Targets.Page = LetterPage(false);
    Dispatch(mvCalendar);
    EXPECT_EQ(Targets.Sizings.constLast().Width, tasks.Width) << "landscape gives the same sizes";
    // The preselected definition belongs to the view and not to the page: the calendar view passes
    // -1 where the tasks view passed 1.
    EXPECT_EQ(Targets.Sizings.constLast().DefaultReport, -1);
}

TEST(PrintableArea, ScreenPixelsRoundHalvesToEven)
{
    TPrinterPageExtent page;
    page.PrinterDpiX = page.PrinterDpiY = 192; // two device units a pixel
    page.OffsetX = 5;                            // 2.5 -> 2
    page.OffsetY = 7;                            // 3.5 -> 4
    page.Width = 2000;
    page.Height = 1000;
    // The offsets are chosen so that other ways of rounding fail. Rounding halves up would give 3
    // for 2.5 and 1003 for 1002.5; cutting off would give 3 for 3.5 and 503 for 503.5. The far
    // edges are rounded from offset plus size, not from the size alone.
    const QRect area = PrintableArea(page);
    EXPECT_EQ(area.left(), 2);
    EXPECT_EQ(area.top(), 4);
    // QRect's right and bottom are the last pixel inside, left + width - 1, so one is added to get
    // the edge itself.
    EXPECT_EQ(area.right() + 1, 1002); // 2005 / 2 = 1002.5 -> 1002
    EXPECT_EQ(area.bottom() + 1, 504); // 1007 / 2 = 503.5 -> 504
}
