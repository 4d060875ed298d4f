// What the message list's own commands decide, apart from any window: the
// context menu's captions, the quick-filter capture of a right click, the
// status strip's texts, and messages as clipboard text.
#pragma once
#include "foundation/CDateTime.h"

#include <QByteArrayList>
#include <QList>
#include <QString>

#include <array>

class TIndexItem;

// "Add %s to Address Book..." with the name cut to 15 characters and "..." when over 18.
QString AddressBookCaption(const QString& name);
// The name the address book entry offers: the display name, else the bare address.
QString AddressBookName(const QString& addressText);
// "&Quick Filter" and " for \"%s\"..." (value cut to 22 and "..." at 26 or more), or "...".
QString QuickFilterCaption(const QString& value);

// A right click's header field and value; empty for the icon columns.
struct TQuickFilterPair {
    QString Field;
    QString Value;
};
TQuickFilterPair QuickFilterCapture(int column, const TIndexItem& item,
                                    const std::array<QString, 3>& userColumnHeaders);

// Status strip texts; empty for no date or no message from the sender.
QString MessageAgeText(TDateTime now, TDateTime date);
QString SenderTotalText(int count, const QString& address);

// Each message as a "From ???@???" line and its stored lines.
QString MessagesClipboardText(const QList<QByteArrayList>& messages);
// The messages of a clipboard text: each "From " line starts one; lines before the first are dropped.
QList<QByteArray> SplitClipboardMessages(const QString& text);

// The context menu's state when it opens.
struct TPopupMessageInput {
    int SelectedCount = 0;
    bool Threaded = false;
    // The first selected entry's address text (recipient in Out, Sent, Draft; else sender).
    QString AddressText;
    QString PendingFilterValue;
    int StoreType = 0;
};
struct TPopupMessageState {
    bool ThreadEntries = false;
    bool QuickSearches = false;
    bool AddressBookVisible = false;
    QString AddressBookCaption;
    bool QuickFilter = false;
    QString QuickFilterCaption;
    bool MarkDownload = false;
    bool MarkDelete = false;
};
TPopupMessageState PopupMessageState(const TPopupMessageInput& in);
