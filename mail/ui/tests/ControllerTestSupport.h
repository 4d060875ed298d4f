// The mail controller over a controller loaded from a temporary data folder
// by the recording fakes, driving a message list without windows.
#pragma once
#include "shell/tests/support/LoadedControllerSupport.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"

#include <QBuffer>
#include <memory>

class MailControllerTest : public LoadedController {
protected:
    void SetUp() override
    {
        LoadedController::SetUp();
        List = std::make_unique<TFrmIndex>(Main->Settings);
        List->SetLocalTree(&Main->MailStore()->LocalTree());
        Controller = std::make_unique<TMailController>(*Main);
        Controller->SetMessageList(List.get(), nullptr);
    }
    void TearDown() override
    {
        Controller.reset();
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
            item->SetUnread(false);
        return item;
    }

    std::unique_ptr<TFrmIndex> List;
    std::unique_ptr<TMailController> Controller;
};
