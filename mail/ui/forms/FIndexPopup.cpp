/*
 * Builds the message list's context menu once, brings it up to date each time it opens, and
 * carries out its entries. A click goes to the command router, to a routine of the list frame, or
 * to a routine here for the clipboard, quick filter, address book and calendar. CaptureQuickFilter
 * has to run before the menu opens, because opening moves the captured pair to the pending one
 * that the filter entry then uses. The same opening reads the selection and the mailbox, sets the
 * entries' state from them and refills the marks menu and, given a local tree, the folder menus.
 * The clipboard and delete keys are separate actions on the view, so they work without the menu.
 */
#include "mail/ui/forms/FIndexPopup.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CMessageWindowRules.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMessageListHost.h"
#include "mail/ui/forms/FIndexMenus.h"
#include "mail/ui/forms/FIndexTabs.h"
#include "shell/CMainSettings.h"
#include "shell/ICalendarCommands.h"
#include "shell/CCommandRouter.h"
#include "shell/ICommandTargets.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTreeView>

namespace {

// Router commands from the menu and from the Delete key both pass here, with the sender given as a
// controller without an object.
void Run(TMenuCommand command)
{
    RunMenuCommand(command, {TCommandSender::TKind::Controller, nullptr});
}

} // namespace

// This object and the menu are both children of the view and are deleted with it. Build has to run
// before the menu can open, since PopupMessagePopup uses the entry pointers that Build stores
// without checking them.
TIndexPopup::TIndexPopup(TFrmIndex& list, QTreeView& view)
    : QObject(&view), FList(list), FView(view), FMenu(new QMenu(&view))
{
    FMenu->setObjectName(QStringLiteral("PopupMessage"));
    Build();
    BuildListKeys();
    QObject::connect(FMenu, &QMenu::aboutToShow, this, [this] { PopupMessagePopup(); });
}

TIndexPopup::~TIndexPopup() = default;

QMenu* TIndexPopup::AddSubMenu(QMenu* parent, const QString& caption)
{
    return parent->addMenu(caption);
}

// The menu's shortcuts are shown only: the frame and the list's own keys carry them.
QAction* TIndexPopup::AddCommand(QMenu* menu, const QString& caption, const QKeySequence& keys, int command)
{
    QAction* action = menu->addAction(caption);
    action->setShortcut(keys);
    // The command is held as an int and turned back into a TMenuCommand when the entry is clicked.
    QObject::connect(action, &QAction::triggered, this, [command] { Run(TMenuCommand(command)); });
    return action;
}

// The counterpart of AddCommand for work the list frame does itself: the routine is called
// directly on the list, without the router. It must take no arguments, as the click passes none
// on.
QAction* TIndexPopup::AddListCommand(QMenu* menu, const QString& caption, const QKeySequence& keys,
                                     void (TFrmIndex::*routine)())
{
    QAction* action = menu->addAction(caption);
    action->setShortcut(keys);
    // A local, not the member: GCC 12's vptr check miscompiles a
    // member-pointer call on a member read through a lambda's this.
    QObject::connect(action, &QAction::triggered, this, [this, routine] {
        TFrmIndex& list = FList;
        (list.*routine)();
    });
    return action;
}

// Adds the entries in the order they are shown and keeps pointers to those whose state changes
// between openings. It must run only once: it does not clear the menu, so a second run would
// double the entries and the lists of kept pointers.
void TIndexPopup::Build()
{
    using C = TMenuCommand;
    QMenu* m = FMenu;
    const auto cmd = [](C c) { return int(c); };
    FQuickSearches << AddCommand(m, QStringLiteral("Quick Search Se&nder "), QKeySequence(Qt::Key_Comma), cmd(C::ThisSender1Click));
    FQuickSearches << AddCommand(m, QStringLiteral("Quick Search T&hread"), QKeySequence(Qt::Key_Period), cmd(C::ThisThread1Click));
    QMenu* threads = AddSubMenu(m, QStringLiteral("Thread Message Display"));
    FThreadEntries << AddListCommand(threads, QStringLiteral("Expand All Threads"), {}, &TFrmIndex::MenuExpandAllClick);
    FThreadEntries << AddListCommand(threads, QStringLiteral("Collapse All Threads"), {}, &TFrmIndex::MenuCollapseAllClick);
    FThreadEntries << AddListCommand(threads, QStringLiteral("Expand Selected Thread"), {}, &TFrmIndex::MenuExpandThisClick);
    // Not added to FThreadEntries, so opening the menu never disables it.
    AddListCommand(threads, QStringLiteral("Rethread All"), {}, &TFrmIndex::MenuRethreadClick);
    FThreading = AddListCommand(threads, QStringLiteral("Enable Message Threading"), {}, &TFrmIndex::MenuThreadClick);
    // Qt flips the check itself on a click. The next opening sets it again from FList.Threaded, so
    // the list's own state decides what is shown.
    FThreading->setCheckable(true);
    m->addSeparator();
    // This caption and the quick filter's hold only until the menu first opens; PopupMessagePopup
    // then sets both from the computed state.
    FAddressBook = m->addAction(QStringLiteral("Address Book..."));
    QObject::connect(FAddressBook, &QAction::triggered, this, [this] { MenuAddressClick(); });
    FQuickFilter = m->addAction(QStringLiteral("&Quick Filter..."));
    QObject::connect(FQuickFilter, &QAction::triggered, this, [this] { MenuFilterClick(); });
    QObject::connect(m->addAction(QStringLiteral("New Appointment...")), &QAction::triggered, this, [this] { MenuAClick(); });
    QObject::connect(m->addAction(QStringLiteral("New Task...")), &QAction::triggered, this, [this] { MenuTClick(); });
    // The two folder menus and the Mark menu stay empty here. They depend on the mailbox tree and
    // the settings, so they are filled when the menu opens.
    FMoveTo = AddSubMenu(m, QStringLiteral("Mo&ve to Folder"));
    FCopyTo = AddSubMenu(m, QStringLiteral("Copy to Folder"));
    m->addSeparator();
    QMenu* message = AddSubMenu(m, QStringLiteral("M&essage"));
    AddCommand(message, QStringLiteral("&Forward"), QKeySequence(Qt::CTRL | Qt::Key_W), cmd(C::ForwardMessage));
    AddCommand(message, QStringLiteral("&Bounce"), QKeySequence(Qt::CTRL | Qt::Key_B), cmd(C::BounceMessage));
    AddListCommand(message, QStringLiteral("Reset Status &Icon"), {}, &TFrmIndex::ResetMessageStatusIcon1Click);
    message->addSeparator();
    // These three are kept so that each opening can enable or disable them for the current
    // mailbox. The entries under Online Tools send the same commands but are not kept.
    FMarkDownload = AddCommand(message, QStringLiteral("Mark To Download"), {}, cmd(C::MenuOnlineToGetClick));
    FMarkDelete = AddCommand(message, QStringLiteral("Mark To Delete"), {}, cmd(C::MenuOnlineToDeleteClick));
    FMarkLeave = AddCommand(message, QStringLiteral("Mark To Leave on Server"), {}, cmd(C::MenuOnlineToLeaveClick));
    QMenu* privacy = AddSubMenu(m, QStringLiteral("Priva&cy"));
    AddCommand(privacy, QStringLiteral("&Encrypt Message"), {}, cmd(C::EncryptMenuClick));
    AddCommand(privacy, QStringLiteral("&Decrypt Message for Reading"), {}, cmd(C::DecryptReadMenuClick));
    AddCommand(privacy, QStringLiteral("Decrypt Message &Permanently"), {}, cmd(C::DecryptPermMenuClick));
    AddCommand(privacy, QStringLiteral("&Forget Encryption Password"), {}, cmd(C::ForgetPassClick));
    m->addSeparator();
    AddCommand(m, QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N), cmd(C::NewMessage));
    AddCommand(m, QStringLiteral("&Reply"), QKeySequence(Qt::CTRL | Qt::Key_R), cmd(C::ReplyToMessage));
    AddCommand(m, QStringLiteral("Reply to A&ll"), {}, cmd(C::ReplyToAll));
    m->addSeparator();
    AddListCommand(m, QStringLiteral("Make &Unread"), {}, &TFrmIndex::MarkasUnread1Click);
    AddListCommand(m, QStringLiteral("Make &Read"), {}, &TFrmIndex::MarkasRead1Click);
    AddListCommand(m, QStringLiteral("Annotate Message"), {}, &TFrmIndex::AnnotateMessage1Click);
    AddCommand(m, QStringLiteral("Resend Message"), {}, cmd(C::EditMessage1Click));
    QMenu* edit = AddSubMenu(m, QStringLiteral("Edit Stored Message"));
    AddListCommand(edit, QStringLiteral("&Add Text to Subject"), {}, &TFrmIndex::AddTexttoSubject1Click);
    AddListCommand(edit, QStringLiteral("Edit Subject Text"), {}, &TFrmIndex::EditSubjectText1Click);
    AddCommand(edit, QStringLiteral("Edit Complete Message"), {}, cmd(C::MenuEditLocalClick));
    m->addSeparator();
    FMarks = AddSubMenu(m, QStringLiteral("&Mark"));
    QMenu* tag = AddSubMenu(m, QStringLiteral("&Tag"));
    AddListCommand(tag, QStringLiteral("Tag M&essage"), QKeySequence(Qt::CTRL | Qt::Key_T), &TFrmIndex::TagMessage1Click);
    AddListCommand(tag, QStringLiteral("Untag Message"), QKeySequence(Qt::CTRL | Qt::Key_U), &TFrmIndex::UntagMessage1Click);
    AddListCommand(tag, QStringLiteral("U&ntag All"), {}, &TFrmIndex::UntagAll);
    QMenu* select = AddSubMenu(m, QStringLiteral("&Select"));
    AddListCommand(select, QStringLiteral("Select &Tagged"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T),
                   &TFrmIndex::SelectTaggedMessages1Click);
    QObject::connect(select->addAction(QStringLiteral("&Invert Selection")), &QAction::triggered, this,
                     [this] { InvertRowSelection(FView); });
    QAction* selectAll = select->addAction(QStringLiteral("Select &All"));
    selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    QObject::connect(selectAll, &QAction::triggered, &FView, &QTreeView::selectAll);
    // The outer lambda may capture by reference because it is called only inside Build. The
    // connected one runs long after Build has returned, so it copies the routine pointer. A
    // StandardKey gives the platform's usual key.
    const auto clip = [&](const QString& caption, QKeySequence::StandardKey key, void (TIndexPopup::*routine)()) {
        QAction* a = select->addAction(caption);
        a->setShortcut(key);
        QObject::connect(a, &QAction::triggered, this, [this, routine] { (this->*routine)(); });
    };
    clip(QStringLiteral("Cu&t Message"), QKeySequence::Cut, &TIndexPopup::Cut1Click);
    clip(QStringLiteral("&Copy Message"), QKeySequence::Copy, &TIndexPopup::Copy1Click);
    clip(QStringLiteral("&Paste Message"), QKeySequence::Paste, &TIndexPopup::Paste1Click);
    QMenu* online = AddSubMenu(m, QStringLiteral("Online Tools"));
    AddCommand(online, QStringLiteral("Mark to Retrieve"), QKeySequence(Qt::Key_G), cmd(C::MenuOnlineToGetClick));
    AddCommand(online, QStringLiteral("Mark to Leave"), QKeySequence(Qt::Key_L), cmd(C::MenuOnlineToLeaveClick));
    AddCommand(online, QStringLiteral("Mark to Delete"), QKeySequence(Qt::Key_D), cmd(C::MenuOnlineToDeleteClick));
    online->addSeparator();
    AddCommand(online, QStringLiteral("Retrieve Marked From Server"), QKeySequence(Qt::SHIFT | Qt::Key_G), cmd(C::OnlineGetMarked));
    AddCommand(online, QStringLiteral("Delete Marked From Server"), QKeySequence(Qt::SHIFT | Qt::Key_D), cmd(C::OnlineDeleteMarked));
    AddCommand(online, QStringLiteral("Refresh From Scratch"), {}, cmd(C::OnlineRefreshFromScratch));
    AddCommand(online, QStringLiteral("Expunge Deleted (IMAP only)"), QKeySequence(Qt::SHIFT | Qt::Key_E), cmd(C::OnlineExpunge));
    AddCommand(online, QStringLiteral("Refresh View"), {}, cmd(C::MenuRefreshClick));
    QMenu* junk = AddSubMenu(m, QStringLiteral("&Junk Mail Filtering"));
    AddCommand(junk, QStringLiteral("Classify as Junk and Move"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Minus), cmd(C::MenuIsSpamMoveClick));
    AddCommand(junk, QStringLiteral("Classify as Good"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Equal), cmd(C::MenuIsNotSpamClick));
    AddCommand(junk, QStringLiteral("Classify as Junk"), {}, cmd(C::MenuIsSpamClick));
    AddCommand(junk, QStringLiteral("Ban Sender"), {}, cmd(C::BanSender1Click));
    AddCommand(junk, QStringLiteral("Ban Subject"), {}, cmd(C::BanSubject1Click));
    AddCommand(junk, QStringLiteral("Allow Sender"), {}, cmd(C::AllowSender1Click));
    m->addSeparator();
    AddCommand(m, QStringLiteral("&Delete Message"), QKeySequence(Qt::Key_Delete), cmd(C::DeleteMessage1Click));
    QMenu* by = AddSubMenu(m, QStringLiteral("Quick Search by"));
    const std::pair<const char*, int> searches[] = {
        {"Messages in same THREAD", qsThread}, {"Messages from same SENDER", qsSender},
        {"Messages sent on same DATE", qsSameDate}, {"Messages sent TO same address", qsSentTo},
        {"Messages with same PRIORITY", qsPriority}, {"Unread messages", qsUnread}};
    for (const auto& [caption, search] : searches) {
        QAction* a = by->addAction(QString::fromLatin1(caption));
        // The search is copied under a new name because a C++17 lambda cannot capture a structured
        // binding.
        QObject::connect(a, &QAction::triggered, this, [this, s = search] { FList.MenuDisplay1Click(s); });
        // These three join the two quick searches at the top of the menu, so one flag of the popup
        // state switches five entries together.
        if (search == qsSameDate || search == qsSentTo || search == qsPriority)
            FQuickSearches << a;
    }
    QMenu* display = AddSubMenu(m, QStringLiteral("Display &Preferences"));
    AddCommand(display, QStringLiteral("Change Display Fon&t..."), {}, cmd(C::MenuFontsClick));
    // The customise dialog on its colours page; the options on the list's columns.
    QObject::connect(display->addAction(QStringLiteral("C&hange Display Colours...")), &QAction::triggered, this, [] {
        if (ICommandTargets* targets = CommandTargets())
            targets->CustomizeClick(kCustomizeColoursPage);
    });
    QObject::connect(display->addAction(QStringLiteral("Colu&mn Shading Options...")), &QAction::triggered, this, [] {
        if (ICommandTargets* targets = CommandTargets())
            targets->ShowSettings(QStringLiteral("Index Columns"));
    });
}

// Ctrl+C, Ctrl+X and Ctrl+V in the list move messages, not cell texts; Del
// deletes them, as the menu's "&Delete Message" says.
void TIndexPopup::BuildListKeys()
{
    const auto key = [this](QKeySequence::StandardKey keys, void (TIndexPopup::*routine)()) {
        auto* action = new QAction(&FView);
        action->setShortcut(keys);
        // With WidgetShortcut the key acts only while the view itself has the focus, so a text
        // field elsewhere in the window keeps its own copy and paste. The view is also the
        // action's parent, because addAction does not take ownership.
        action->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(action, &QAction::triggered, this, [this, routine] { (this->*routine)(); });
        FView.addAction(action);
    };
    key(QKeySequence::Copy, &TIndexPopup::Copy1Click);
    key(QKeySequence::Cut, &TIndexPopup::Cut1Click);
    key(QKeySequence::Paste, &TIndexPopup::Paste1Click);
    key(QKeySequence::Delete, &TIndexPopup::Delete1Click);
}

// Searches the submenus too, since they are children of the menu. The caption must match exactly,
// with its ampersand and any trailing space: "&Reply" is found, "Reply" is not. Gives null when
// nothing matches, and captions set on opening are compared in their current form.
QAction* TIndexPopup::Entry(const QString& caption) const
{
    for (QAction* a : FMenu->findChildren<QAction*>())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Stores the field and value of the given cell for the next opening of the menu. A null item
// stores an empty pair, which also replaces an earlier capture that was not used.
void TIndexPopup::CaptureQuickFilter(int column, const TIndexItem* item)
{
    FCaptured = item ? QuickFilterCapture(column, *item, FList.Settings().Program.UserCol) : TQuickFilterPair();
}

// Runs on aboutToShow, before the menu appears. It collects the facts about selection, threading
// and mailbox in one input, lets PopupMessageState decide, and then only applies the result to the
// entries. With no current mailbox, the mailbox type and the store type count as 0.
void TIndexPopup::PopupMessagePopup()
{
    TPopupMessageInput in;
    in.SelectedCount = FList.SelectedCount();
    in.Threaded = FList.Threaded;
    const int type = FList.CurrentMailbox ? FList.CurrentMailbox->MailboxType : 0;
    const TIndexItem* item = FList.GetSelected();
    // In the out, sent and draft boxes the other party is the recipient, so To is offered there
    // and From elsewhere. With nothing selected the text stays as the input was created.
    if (item)
        in.AddressText = (type == mtOut || type == mtSent || type == mtDraft) ? item->To : item->From;
    // The capture is moved, not copied, so it serves one opening. If the menu opens again without
    // a new capture, the pending pair is empty and no value from an earlier cell is offered.
    FPending = FCaptured;
    FCaptured = {};
    in.PendingFilterValue = FPending.Value;
    in.StoreType = FList.CurrentMailbox ? FList.CurrentMailbox->StoreType : 0;
    const TPopupMessageState s = PopupMessageState(in);
    for (QAction* a : std::as_const(FThreadEntries))
        a->setEnabled(s.ThreadEntries);
    // setChecked emits toggled but not triggered, so MenuThreadClick does not run here.
    FThreading->setChecked(FList.Threaded);
    for (QAction* a : std::as_const(FQuickSearches))
        a->setEnabled(s.QuickSearches);
    FAddressBook->setVisible(s.AddressBookVisible);
    FAddressBook->setText(s.AddressBookCaption);
    // Kept for MenuAddressClick, so the click uses the same address that the entry's caption was
    // computed from.
    FAddressHint = in.AddressText;
    FQuickFilter->setEnabled(s.QuickFilter);
    FQuickFilter->setText(s.QuickFilterCaption);
    FMarkDownload->setEnabled(s.MarkDownload);
    FMarkLeave->setEnabled(s.MarkDownload);
    FMarkDelete->setEnabled(s.MarkDelete);
    // Without a local tree both folder menus keep what they held before. The chosen folder's path
    // goes to the list's move or copy routine.
    if (const TtwMailboxes* tree = FList.LocalTree()) {
        TFolderTabs::AddMailboxesMenu(*FMoveTo, *tree, true, [this](const QString& path) { FList.MoveMenuClick(path); });
        TFolderTabs::AddMailboxesMenu(*FCopyTo, *tree, true, [this](const QString& path) { FList.CopyMenuClick(path); });
    }
    FMoveTo->setEnabled(in.SelectedCount > 0);
    FCopyTo->setEnabled(in.SelectedCount > 0);
    // Mode 0 gives the marking form, in which choosing the clear entry passes mark 0 to
    // MarkSelected. Filling it on each opening lets changed mark names and colours show.
    InitMarks(*FMarks, 0, FList.Settings().Marks, [this](int mark) { FList.MarkSelected(mark); },
              [this] { FList.ModifyMarks(); });
}

// Opens a new filter with the pair taken when the menu opened. The pending pair is emptied first,
// so it is used at most once, even when there are no command targets. The last argument tells
// whether the mailbox holds outgoing mail, and the filters are saved only if NewFilter returns
// true.
void TIndexPopup::MenuFilterClick()
{
    ICommandTargets* targets = CommandTargets();
    const int type = FList.CurrentMailbox ? FList.CurrentMailbox->MailboxType : 0;
    const TQuickFilterPair pair = FPending;
    FPending = {};
    if (targets && targets->NewFilter(pair.Field, pair.Value, type == mtOut || type == mtSent || type == mtDraft))
        targets->SaveFilters();
}

void TIndexPopup::MenuAClick()
{
    NewCalendarEntry(false);
}

void TIndexPopup::MenuTClick()
{
    NewCalendarEntry(true);
}

// Makes a task or an appointment from the selected message. If the host already shows that message
// and ShownMessageEntry is set, that callback makes the entry instead; otherwise the texts come
// from the list item. Without a selected item, or without a calendar on the second path, nothing
// happens.
void TIndexPopup::NewCalendarEntry(bool task)
{
    TIndexItem* item = FList.GetSelected();
    if (!item)
        return;
    if (FList.Host().ShowsItem(item) && ShownMessageEntry)
        return ShownMessageEntry(task);
    ICalendarCommands* calendar = CalendarCommands();
    if (!calendar)
        return;
    const TCalendarEntryText entry = CalendarEntryOfItem(*item);
    if (task)
        calendar->NewTaskWith(entry.Subject, entry.Notes, entry.Contact);
    else
        calendar->NewAppointmentWith(entry.Subject, entry.Notes, entry.Contact);
}

void TIndexPopup::MenuAddressClick()
{
    // The first argument is passed empty, as only the address text was kept when the menu opened.
    if (ICommandTargets* targets = CommandTargets())
        targets->AddContactFromAddress(QString(), FAddressHint);
}

void TIndexPopup::Copy1Click()
{
    // With nothing selected the clipboard keeps its present content instead of being overwritten
    // with an empty text.
    if (FList.SelectedCount() > 0)
        QGuiApplication::clipboard()->setText(FList.SelectedMessagesText());
}

void TIndexPopup::Cut1Click()
{
    if (FList.SelectedCount() == 0)
        return;
    // The copy has to come first, because it reads the selected messages that the delete command
    // is then sent for.
    Copy1Click();
    Delete1Click();
}

// Sends the same command as the menu's delete entry, but only when something is selected, since
// the key can be pressed at any time.
void TIndexPopup::Delete1Click()
{
    if (FList.SelectedCount() > 0)
        Run(TMenuCommand::DeleteMessage1Click);
}

void TIndexPopup::Paste1Click()
{
    // The clipboard gives an empty string when it holds no text, so PasteMessages can be called
    // with one.
    FList.PasteMessages(QGuiApplication::clipboard()->text());
}

// Flips the selection of the model's top-level rows in one step. The range spans all columns, so
// the cells of a row change together: with 5 rows and 3 columns it runs from (0,0) to (4,2), and
// selected rows 1 and 3 give way to 0, 2 and 4. An empty model returns early, since its last row
// would be -1 and no valid index.
void InvertRowSelection(QTreeView& view)
{
    QAbstractItemModel* model = view.model();
    if (!model || model->rowCount() == 0)
        return;
    const QItemSelection all(model->index(0, 0), model->index(model->rowCount() - 1, model->columnCount() - 1));
    view.selectionModel()->select(all, QItemSelectionModel::Toggle);
}
