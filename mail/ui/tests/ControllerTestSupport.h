// The mail controller over a controller loaded from a temporary data folder
// by the recording fakes, driving a message list without windows.
#pragma once
#include "shell/tests/support/LoadedControllerSupport.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CStoreObservers.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMailWindows.h"
#include "shell/IMailFrame.h"

#include <QBuffer>
#include <functional>
#include <memory>

// The windows around the list, recording what the controller shows.
class TRecordingMailWindows final : public IMailWindows {
public:
    QStringList Calls;
    // The items written to the preview, with their messages' first body line.
    QList<TIndexItem*> Written;
    QList<QByteArray> FirstLines;
    QStringList MenuItems;
    QString Caption = QStringLiteral("Note");
    TListHeaderColours Colours;
    bool Preview = true;
    bool Modal = false;
    bool Enabled = true;
    TIndexItem* Shown = nullptr;
    // Runs as an item is written, as a loop served during the display would.
    std::function<void(TIndexItem*)> DuringWrite;

    void ListOpened() override { Calls << QStringLiteral("ListOpened"); }
    int ListWidth() const override { return 600; }
    void SelectFolder(TtwMailbox*) override { Calls << QStringLiteral("SelectFolder"); }
    void FocusList() override { Calls << QStringLiteral("FocusList"); }
    bool ModalDialogShown() const override { return Modal; }
    bool ListEnabled() const override { return Enabled; }
    void RememberFocus() override { Calls << QStringLiteral("RememberFocus"); }
    void RestoreFocus() override { Calls << QStringLiteral("RestoreFocus"); }
    void SetInterfaceEnabled(bool enabled) override { Enabled = enabled; }
    void SetHeaderColours(const TListHeaderColours& colours) override { Colours = colours; }
    QString StatusText(int) const override { return {}; }
    bool PreviewShown() const override { return Preview; }
    void SetPreviewShown(bool shown) override
    {
        Preview = shown;
        Calls << (shown ? QStringLiteral("PreviewOn") : QStringLiteral("PreviewOff"));
    }
    TIndexItem* PreviewItem() const override { return Shown; }
    void SetPreviewItem(TIndexItem* item) override { Shown = item; }
    void ClearMessageWindow() override {}
    void WritePreview(TIndexItem* item, TmsMessage& message) override { Write(item, message); }
    QString OpenMessageWindow(TIndexItem* item, TmsMessage& message) override
    {
        Write(item, message);
        return Caption;
    }
    void AddWindowMenuItem(const QString& caption) override { MenuItems << caption; }
    // The windows of the "&Window" menu's items, and the one brought up last.
    QList<QObject*> MenuWindows;
    QObject* Fronted = nullptr;
    QObject* WindowMenuWindow(int position) const override { return MenuWindows.value(position); }
    void BringWindowToFront(QObject* window) override { Fronted = window; }

private:
    void Write(TIndexItem* item, const TmsMessage& message)
    {
        Written << item;
        FirstLines << (message.Body.isEmpty() ? QByteArray() : message.Body.first());
        if (DuringWrite)
            std::exchange(DuringWrite, nullptr)(item);
    }
};

class MailControllerTest : public LoadedController {
protected:
    void SetUp() override
    {
        LoadedController::SetUp();
        List = std::make_unique<TFrmIndex>(Main->MailFrame());
        List->SetLocalTree(&Main->MailStore()->LocalTree());
        // As the program's list pane: the store tells the list of what it frees.
        ListSubscription = std::make_unique<TStoreSubscription>(Main->MailStore()->LocalTree(), List.get());
        Controller = std::make_unique<TMailController>(Main->MailFrame());
        Controller->SetMessageList(List.get(), &Windows);
    }
    void TearDown() override
    {
        Controller.reset();
        ListSubscription.reset();
        List.reset();
        LoadedController::TearDown();
    }

    // A stored message of the folder, "Note n" from s@example.org.
    TIndexItem* Store(TtwMailbox* mailbox, int n, bool unread = true)
    {
        QByteArray text = QByteArrayLiteral("From: Sender <s@example.org>\r\nTo: me@example.org\r\nSubject: Note ")
                          + QByteArray::number(n) + QByteArrayLiteral("\r\nMessage-ID: <n") + QByteArray::number(n)
                          + QByteArrayLiteral("@example.org>\r\nDate: Mon, 14 Dec 2026 01:00:00 +0000\r\n\r\nHi\r\n");
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        TmsMessage message;
        message.LoadFromStream(buffer);
        TIndexItem* item = mailbox->AddMessage(&message, false, false);
        if (item && !unread)
            mailbox->SetEntryUnread(item, false);
        return item;
    }

    // Opens the folder with n messages, all unread, and answers its items.
    QList<TIndexItem*> OpenWith(const QString& folder, int n)
    {
        TtwMailbox* mailbox = Box(folder);
        QList<TIndexItem*> items;
        for (int i = 1; i <= n; ++i)
            items << Store(mailbox, i);
        EXPECT_TRUE(Controller->OpenMailbox(mailbox, false));
        return items;
    }
    void Select(TIndexItem* item) { List->SelectOnly(RowOfItem(item)); }
    // The folder's messages not marked deleted.
    static int Live(TtwMailbox* mailbox)
    {
        mailbox->EnsureIndexLoaded();
        int n = 0;
        for (const TIndexItem* item : mailbox->Items)
            n += item->Deleted ? 0 : 1;
        return n;
    }

    TRecordingMailWindows Windows;
    std::unique_ptr<TFrmIndex> List;
    std::unique_ptr<TStoreSubscription> ListSubscription;
    std::unique_ptr<TMailController> Controller;
};
