// What the message list tests share: a folder tree in a temporary folder,
// entries made in memory, a recording controller and message window, a
// fixed clock, and the list observing the tree.
#pragma once
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMessageListHost.h"
#include "shell/CMainSettings.h"
#include "shell/IMailSettings.h"
#include "shell/IClock.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TRecordingListHost final : public IMessageListHost {
public:
    void ToggleUnread(TIndexItem*, bool all, bool unread) override
    {
        Calls << QStringLiteral("ToggleUnread %1 %2").arg(all).arg(unread);
    }
    void ClassifyMessages(bool junk, bool tagOnly, bool unlearn) override
    {
        Calls << QStringLiteral("ClassifyMessages %1 %2 %3").arg(junk).arg(tagOnly).arg(unlearn);
    }
    void FileSelectedAsJunkMail() override { Calls << QStringLiteral("FileSelectedAsJunkMail"); }
    // Only the last entry is kept and nothing goes into Calls, so a test on the log does not see
    // previews.
    void OpenInPreview(TIndexItem* item, bool) override { Previewed = item; }
    void OpenSelectedInPreview(bool) override { Calls << QStringLiteral("OpenSelectedInPreview"); }
    void DisplayOrEditMessage(TIndexItem* item, bool preview, bool) override
    {
        Displayed = item;
        Calls << QStringLiteral("Display preview=%1").arg(preview);
    }
    void UpdateStatusBar() override { ++StatusBarUpdates; }
    // Finds nothing until Tree is set, which the fixture does in SetUp().
    TtwMailbox* GetMailbox(const QString& path) override { return Tree ? Tree->FindMailbox(path) : nullptr; }
    void UpdateStatusMessage(int kind, const QString& text) override
    {
        Calls << QStringLiteral("Status %1 %2").arg(kind).arg(text);
    }
    void SetRefreshInterval(int ms) override { RefreshInterval = ms; }
    void SetFolderCaption(const QString& caption) override { FolderCaption = caption; }
    void NoteMessagePaneZoomed() override {}
    void SetFocusText(const QString& text) override { FocusText = text; }
    bool JunkFilterEnabled() const override { return JunkOn; }
    void EnableJunkFilter() override { JunkOn = true; }
    // The list number indexes a three-element array, so it must be 0, 1 or 2.
    QString JunkListFile(int list) const override { return ListFiles[list]; }
    bool AskYesNo(const QString&) override { return YesNo; }
    // Logs caption, prompt and the value offered, before any answer replaces it. Answers are used
    // up in order; once none is left the query counts as cancelled and value stays as it was.
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override
    {
        Prompts << caption + u'|' + prompt + u'|' + value;
        if (Answers.isEmpty())
            return false;
        value = Answers.takeFirst();
        return true;
    }
    void ShowHintBalloon(const QString& text, int) override { Balloons << text; }
    // A null entry is never shown, even while Shown is null too.
    bool ShowsItem(const TIndexItem* item) const override { return item && item == Shown; }
    TIndexItem* AwaitedItem() const override { return Awaited; }
    void ClearAwaitedItem() override { Awaited = nullptr; }
    void Rewrite() override { Calls << QStringLiteral("Rewrite"); }
    // Reports success without moving anything, so the entries stay in their folder. The target
    // must not be null.
    bool MoveSelected(TtwMailbox* target) override
    {
        Calls << QStringLiteral("MoveSelected ") + target->GetPath(false);
        return true;
    }
    bool CopySelected(TtwMailbox* target) override
    {
        Calls << QStringLiteral("CopySelected ") + target->GetPath(false);
        return true;
    }
    void ClearMessageWindow(bool) override { Calls << QStringLiteral("ClearMessageWindow"); }
    void NoteChanged(TIndexItem* item) override { Calls << QStringLiteral("NoteChanged ") + item->Subject; }

    // Borrowed from the fixture, not owned.
    TtwMailboxes* Tree = nullptr;
    QStringList Calls;
    bool JunkOn = true;
    bool YesNo = false;
    QString ListFiles[3];
    QStringList Answers, Prompts, Balloons;
    int StatusBarUpdates = 0;
    int RefreshInterval = 0;
    QString FolderCaption, FocusText;
    TIndexItem* Previewed = nullptr;
    TIndexItem* Displayed = nullptr;
    TIndexItem* Shown = nullptr;
    TIndexItem* Awaited = nullptr;
};

// Time stands still unless a test assigns Time, and the monotonic clock stays at 0, so a time span
// measured on it is zero.
class TFixedClock final : public IClock {
public:
    TDateTime Now() const override { return Time; }
    qint64 MonotonicMs() const override { return 0; }
    TDateTime Time = DateTimeUtil::EncodeDateTime(2026, 1, 15, 12, 0, 0);
};

// A test class derives from this and adds only its own helpers. GoogleTest makes a new object for
// each test, so no folders, settings or logged calls carry over.
class TListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Tree.Directory = Dir.path() + u'/';
        Tree.AddObserver(&List);
        Host.Tree = &Tree;
        List.SetLocalTree(&Tree);
    }
    // The list drops its rows while the folders and entries still exist. It then leaves the tree's
    // observers, because the list is destroyed before the tree and would otherwise remain there as
    // a dangling pointer.
    void TearDown() override
    {
        List.Clear();
        Tree.RemoveObserver(&List);
    }

    TtwMailbox* AddBox(const QString& name, TtwMailbox* parent = nullptr, int type = mtUser)
    {
        TtwMailboxes* level = &Tree;
        if (parent) {
            // The level below a folder is made when its first sub-folder is added.
            if (!parent->Children)
                parent->Children = new TtwMailboxes(parent);
            level = parent->Children;
        }
        TtwMailbox* box = level->AddMailbox(name, type, 0);
        // The folder counts as loaded, so the entries made in memory stand for its index.
        box->IndexLoaded = true;
        return box;
    }

    // An entry of box in memory; n makes its number, id and key distinct.
    TIndexItem* AddItem(TtwMailbox* box, const QString& subject, const QString& messageId = {})
    {
        auto* item = new TIndexItem;
        item->Mailbox = box;
        // The count runs over all folders of a test, so numbers and UIDs do not repeat between
        // them.
        item->MsgNo = ++FNumber;
        item->UID = QStringLiteral("u%1").arg(FNumber);
        item->Subject = subject;
        item->MessageId = messageId;
        item->From = QStringLiteral("Sender %1 <s%1@example.org>").arg(FNumber);
        // Dates count in days, so each entry is an hour later than the one before: the first is at
        // 01:00 on 1 January, the 24th at midnight on the 2nd. Entry 348 reaches the fixed clock's
        // noon on 15 January.
        item->Date = DateTimeUtil::EncodeDateTime(2026, 1, 1, 0, 0, 0) + FNumber / 24.0;
        item->DeliveryDate = item->Date;
        item->ZoneOffset = -1;
        item->Unread = false;
        box->Items.append(item);
        return item;
    }

    // The controller's open sequence as far as the list takes part in it.
    void Open(TtwMailbox* box)
    {
        List.Clear();
        List.InitColumns(box);
        List.LoadMailboxSettings(box);
        List.ChangeMailbox(box);
        List.PopulateIndex();
    }

    // Subjects of the rows in tree order, replies indented by ">".
    QStringList Shape() const
    {
        QStringList shape;
        List.Rows().ForEach([&](TIndexRow* r) {
            // Leaves only the lambda: the hidden row is skipped and the walk goes on.
            if (r->Hidden)
                return;
            int depth = 0;
            // Counts the rows above this one, so a reply to a reply reads ">>subject".
            for (const TIndexRow* p = r->UpperRow(); p; p = p->UpperRow())
                ++depth;
            shape << QString(depth, u'>') + (r->Data ? r->Data->Subject : QStringLiteral("-"));
        });
        return shape;
    }

    // Members are built from top to bottom and destroyed in reverse. The list takes the settings,
    // host and clock, and the tester takes the list's model, so each has to follow what it uses.
    QTemporaryDir Dir;
    TtwMailboxes Tree;
    TMainSettings Settings;
    TRecordingListHost Host;
    TFixedClock Clock;
    TMailSettingsOver SettingsOwner{Settings};
    TFrmIndex List{SettingsOwner, &Host, &Clock};
    // Watches the model through each test; an inconsistency ends the whole test program, not just
    // the running test.
    QAbstractItemModelTester Tester{&List.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal};

private:
    int FNumber = 0;
};
