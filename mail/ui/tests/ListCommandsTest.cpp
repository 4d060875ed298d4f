// What the list's commands decide: menu captions and enabling, the
// quick-filter capture, status texts, and messages through the clipboard.
#include "ListTestSupport.h"
#include "mail/ui/CListCommands.h"
#include "mail/ui/CListColumns.h"

#include "mail/model/CmsMessage.h"
#include "shell/CMessageDrops.h"

#include <QBuffer>
#include <QDirIterator>
#include <QMimeData>
#include <QProcess>

TEST(ListCommandRules, CaptionsAreCut)
{
    EXPECT_EQ(AddressBookCaption(QStringLiteral("Ann Example")), QStringLiteral("Add Ann Example to Address Book..."));
    // A name of 18 characters is the longest shown whole. With 19 it is cut to 15 plus three dots,
    // so a cut name is 18 long again.
    EXPECT_EQ(AddressBookCaption(QStringLiteral("123456789012345678")), QStringLiteral("Add 123456789012345678 to Address Book..."));
    EXPECT_EQ(AddressBookCaption(QStringLiteral("1234567890123456789")), QStringLiteral("Add 123456789012345... to Address Book..."));
    // An address without a name in front stands for the name, without its brackets and leading
    // blanks.
    EXPECT_EQ(AddressBookName(QStringLiteral("  <ann@example.org>")), QStringLiteral("ann@example.org"));
    EXPECT_EQ(AddressBookName(QStringLiteral("Ann Example <ann@example.org>")), QStringLiteral("Ann Example"));
    EXPECT_EQ(QuickFilterCaption(QString()), QStringLiteral("&Quick Filter..."));
    // The same rule with another limit: 25 characters stay, and 26 become 22 plus three dots.
    EXPECT_EQ(QuickFilterCaption(QString(25, u'x')), QStringLiteral("&Quick Filter for \"%1\"...").arg(QString(25, u'x')));
    EXPECT_EQ(QuickFilterCaption(QString(26, u'x')), QStringLiteral("&Quick Filter for \"%1...\"...").arg(QString(22, u'x')));
}

TEST(ListCommandRules, PopupStateFollowsSelectionAndFolder)
{
    // An input as constructed, with nothing selected: the quick searches are off, the address book
    // entry is hidden and the filter caption names no value.
    TPopupMessageInput in;
    TPopupMessageState s = PopupMessageState(in);
    EXPECT_FALSE(s.QuickSearches);
    EXPECT_FALSE(s.AddressBookVisible);
    EXPECT_EQ(s.QuickFilterCaption, QStringLiteral("&Quick Filter..."));
    // The input is filled step by step and asked again each time, as PopupMessageState works out
    // the whole state from it.
    in.SelectedCount = 1;
    in.AddressText = QStringLiteral("Ann <ann@example.org>");
    in.PendingFilterValue = QStringLiteral("Lunch");
    in.StoreType = 4;
    s = PopupMessageState(in);
    EXPECT_TRUE(s.QuickSearches);
    EXPECT_EQ(s.AddressBookCaption, QStringLiteral("Add Ann to Address Book..."));
    EXPECT_EQ(s.QuickFilterCaption, QStringLiteral("&Quick Filter for \"Lunch\"..."));
    EXPECT_TRUE(s.MarkDownload);
    EXPECT_FALSE(s.MarkDelete);
    // Only the store type changes here, so the download mark depends on it and not on the
    // selection.
    in.StoreType = 0;
    EXPECT_FALSE(PopupMessageState(in).MarkDownload);
}

TEST(ListCommandRules, QuickFilterCaptureByColumn)
{
    TIndexItem item;
    item.Subject = QStringLiteral("Lunch");
    item.From = QStringLiteral("Ann <ann@example.org>");
    item.To = QStringLiteral("Bob <bob@example.org>");
    // User columns are counted from 0 here, so index 1 belongs to lcUser2 and to the second name
    // in users, "X-Two".
    item.SetUserColumn(1, QStringLiteral("blue"));
    const std::array<QString, 3> users = {QStringLiteral("X-One"), QStringLiteral("X-Two"), QStringLiteral("X-Three")};
    // From and to give the bare address without the name, so a filter made from them also fits
    // other spellings of the name. Columns that cannot be filtered on give an empty pair instead
    // of an error.
    struct Case {
        int Column;
        QString Field, Value;
    } cases[] = {{lcSubject, "Subject", "Lunch"}, {lcFrom, "From", "ann@example.org"}, {lcTo, "To", "bob@example.org"},
                 {lcUser2, "X-Two", "blue"}, {lcSize, "", ""}, {lcReceived, "", ""}, {lcMark, "", ""}};
    for (const Case& c : cases) {
        const TQuickFilterPair pair = QuickFilterCapture(c.Column, item, users);
        EXPECT_EQ(pair.Field, c.Field) << c.Column;
        EXPECT_EQ(pair.Value, c.Value) << c.Column;
    }
}

TEST(ListCommandRules, StatusTexts)
{
    const TDateTime now = DateTimeUtil::EncodeDateTime(2026, 12, 14, 10, 0, 0);
    // Days are counted by date, not by 24 hours: 23:00 on the evening before is only 11 hours ago
    // and still gives 1 day. Hours are used only within the same date.
    EXPECT_EQ(MessageAgeText(now, DateTimeUtil::EncodeDateTime(2026, 12, 13, 23, 0, 0)),
              QStringLiteral("<html>Message is <b>1</b> day old"));
    EXPECT_EQ(MessageAgeText(now, DateTimeUtil::EncodeDateTime(2026, 12, 4, 10, 0, 0)),
              QStringLiteral("<html>Message is <b>10</b> days old"));
    EXPECT_EQ(MessageAgeText(now, DateTimeUtil::EncodeDateTime(2026, 12, 14, 9, 0, 0)),
              QStringLiteral("<html>Message is <b>1</b> hour old"));
    // 20 minutes are cut down to 0 hours, and 0 takes the plural.
    EXPECT_EQ(MessageAgeText(now, DateTimeUtil::EncodeDateTime(2026, 12, 14, 9, 40, 0)),
              QStringLiteral("<html>Message is <b>0</b> hours old"));
    // A missing date, and likewise a total of 0 below, gives no text at all.
    EXPECT_EQ(MessageAgeText(now, 0), QString());
    EXPECT_EQ(SenderTotalText(0, QStringLiteral("a@b")), QString());
    EXPECT_EQ(SenderTotalText(2, QStringLiteral("a@b")),
              QStringLiteral("Found <b>2</b> message(s) from <b>a@b</b> in current folder"));
}

TEST(ListCommandRules, ClipboardTextSplitsAtFromLines)
{
    const QString text = MessagesClipboardText({{"Subject: one", "", "first"}, {"Subject: two", "", "second"}});
    EXPECT_TRUE(text.startsWith(QLatin1String("From ???@???\r\n")));
    EXPECT_EQ(text.count(QLatin1String("From ???@???")), 2);
    // Whatever stands before the first From line is dropped, and the From lines themselves do not
    // belong to the messages. A blank line parts header and body.
    const QList<QByteArray> back = SplitClipboardMessages(QStringLiteral("junk before\r\n") + text);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0], QByteArray("Subject: one\r\n\r\nfirst\r\n"));
    // A body line starting with "From " splits the message.
    EXPECT_EQ(SplitClipboardMessages(QStringLiteral("From x\nSubject: a\n\nhi\nFrom here on\nmore\n")).size(), 2);
    EXPECT_TRUE(SplitClipboardMessages(QStringLiteral("no messages here")).isEmpty());
}

// Adds nothing to the fixture; it groups the tests that need an open list and a recording host.
class ListClipboard : public TListFixture {};

TEST_F(ListClipboard, CopyOfTwoMessagesPastesIntoAnotherFolder)
{
    TtwMailbox* from = AddBox(QStringLiteral("From"));
    TtwMailbox* to = AddBox(QStringLiteral("To"));
    for (const char* subject : {"first", "second"}) {
        QByteArray raw = QByteArray("From: Ann <ann@example.org>\r\nSubject: ") + subject + "\r\n\r\nBody of " + subject + "\r\n";
        // The buffer reads from raw without a copy, so raw has to live until the message is
        // loaded.
        QBuffer buffer(&raw);
        buffer.open(QIODevice::ReadOnly);
        TmsMessage message;
        message.LoadFromStream(buffer);
        from->AddMessage(&message, false, false);
    }
    Open(from);
    // Filler rows have no Data and must not be selected, since there is no message behind them to
    // copy.
    List.Rows().ForEach([](TIndexRow* r) { r->Selected = r->Data != nullptr; });
    const QString text = List.SelectedMessagesText();
    EXPECT_EQ(text.count(QLatin1String("From ???@???")), 2);

    // Pasting goes to the open folder, so the target is opened after the text was taken from the
    // source.
    Open(to);
    EXPECT_EQ(List.PasteMessages(text), 2);
    EXPECT_EQ(to->Items.size(), 2);
    // Text without a message adds nothing and tells the user so in a balloon. The mailbox check
    // below would show a stray third message.
    EXPECT_EQ(List.PasteMessages(QStringLiteral("nothing")), 0);
    EXPECT_EQ(Host.Balloons, QStringList{QStringLiteral("No messages found in the clipboard.")});

    // The folder file reads as a mailbox with the two bodies.
    QString file;
    // The search covers the whole test directory because the test does not rely on where the
    // folder file is put.
    for (QDirIterator it(Dir.path(), {QStringLiteral("To.mbx")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        file = it.next();
    ASSERT_FALSE(file.isEmpty());
    // Python's mailbox module reads the file as an independent reader, so a mistake made alike in
    // writing and reading here cannot hide. The test needs /usr/bin/python3.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import mailbox,sys\nm=mailbox.mbox(sys.argv[1])\n"
                                 "print('|'.join(x.get_payload().strip() for x in m))"),
                  file});
    // The output is complete only once the process has ended; the wait gives up after 20 seconds.
    ASSERT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QStringLiteral("Body of first|Body of second"));
}

// A drag of rows carries the message format with the number of messages;
// a filler row or no row carries nothing. The status bar says how to copy.
TEST_F(ListClipboard, DraggedRowsCarryTheMessageFormat)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    AddItem(box, QStringLiteral("one"));
    AddItem(box, QStringLiteral("two"));
    Open(box);
    TIndexModel& model = List.Model();
    EXPECT_TRUE(model.supportedDragActions() & Qt::CopyAction);
    EXPECT_TRUE(model.supportedDragActions() & Qt::MoveAction);
    // No cells give no data object at all, which keeps a drag from starting.
    EXPECT_EQ(model.mimeData({}), nullptr);
    // Three cells in two rows: a view hands over one index for each selected cell, so the model
    // has to count rows.
    const QModelIndexList both{model.index(0, 0), model.index(0, lcFrom), model.index(1, 0)};
    // mimeData hands a new object to its caller, so the test has to delete it.
    std::unique_ptr<QMimeData> data(model.mimeData(both));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), model.mimeTypes());
    EXPECT_EQ(data->data(QLatin1String(kMessagesDragFormat)), "2") << "two cells of one row are one message";
    EXPECT_TRUE(model.flags(both.first()) & Qt::ItemIsDragEnabled);

    // The start writes the hint to the status bar and the end clears it with an empty text, or the
    // hint would stay after the drop. The host's calls are compared whole, so no other call may
    // come between.
    List.IndexTreeStartDrag();
    List.IndexTreeEndDrag();
    EXPECT_EQ(Host.Calls, QStringList({"Status 6 Move message, hold CTRL to copy", "Status 6 "}));
}

// "Next Unread Message": the next unread row after the selected one is
// selected and shown; on the last unread row nothing happens.
TEST_F(ListClipboard, NextUnreadMovesOnAndStopsAtTheLast)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    TIndexItem* first = AddItem(box, QStringLiteral("first"));
    AddItem(box, QStringLiteral("read"));
    TIndexItem* unread = AddItem(box, QStringLiteral("unread"));
    unread->Unread = true;
    Open(box);
    // The search starts below the selected row, so the selection fixes where it begins.
    List.SelectOnly(List.GetTreeItem(first));
    List.DisplayNextUnread();
    EXPECT_EQ(Host.Displayed, unread);
    EXPECT_EQ(List.GetSelected(), unread);
    // Cleared so that a second display of the same entry would be noticed. The selected row is
    // itself the unread one and must not be found again.
    Host.Displayed = nullptr;
    List.DisplayNextUnread();
    EXPECT_EQ(Host.Displayed, nullptr) << "no unread row follows";
    EXPECT_EQ(List.GetSelected(), unread);
}
