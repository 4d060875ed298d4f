/*
 * Builds the menu bar and the pop-up menus as one flat list of records, made once on first use and
 * read-only from then on. Small factory functions each fill a record for one kind of entry, and
 * the Add functions append those records menu by menu, in the order BuildItems calls them. Nesting
 * is held only in the Parent text, so it must match the Name of the containing menu exactly.
 * FrameItems owns the finished list, and FindFrameItem indexes it by name with pointers into that
 * same list, which is why the list must not change once built.
 */
#include "shell/CFrameCommands.h"

#include <QHash>

namespace {

using C = TMenuCommand;
using L = TFrameLocal;
using R = TRuntimeMenu;

// Command stays at the struct's default, Exit1Click, which means nothing for a menu, so a reader
// of the table must test IsCommand before using it. Name and parent are read as Latin-1, while the
// caption is decoded as UTF-8 and may hold other characters.
TFrameItem Menu(const char* name, const char* parent, const char* caption, int flags = 0)
{
    TFrameItem item;
    item.Kind = TFrameItemKind::Menu;
    item.Name = QLatin1String(name);
    item.Parent = QLatin1String(parent);
    item.Caption = QString::fromUtf8(caption);
    item.Flags = flags;
    return item;
}

// An empty Parent is common to menu-bar menus and pop-ups, so Kind is what tells the two apart. A
// runtime other than None marks a pop-up whose entries are made at run time.
TFrameItem Popup(const char* name, R runtime = R::None)
{
    TFrameItem item = Menu(name, "", "");
    // Has to come after the call to Menu, which sets Kind to Menu.
    item.Kind = TFrameItemKind::Popup;
    item.Runtime = runtime;
    return item;
}

// Kind stays Menu here, and only the Runtime field shows that the entries come from elsewhere.
// Several menus may carry the same Runtime value, so it names a source of entries and does not
// identify the menu.
TFrameItem Runtime(const char* name, const char* parent, const char* caption, R runtime, int flags = 0)
{
    TFrameItem item = Menu(name, parent, caption, flags);
    item.Runtime = runtime;
    return item;
}

// Kind keeps its default, Item, and Local stays None, which are the two conditions IsCommand
// tests. Tag is the last argument, so a caller that needs one must pass the flags as well, even
// when they are 0. Entries that share a command can be told apart by Tag or, where Tag is the
// same, by Name.
TFrameItem Item(const char* name, const char* parent, const char* caption, const char* key, C command,
                int flags = 0, int tag = 0)
{
    TFrameItem item;
    item.Name = QLatin1String(name);
    item.Parent = QLatin1String(parent);
    item.Caption = QString::fromUtf8(caption);
    item.Shortcut = QLatin1String(key);
    item.Command = command;
    item.Flags = flags;
    item.Tag = tag;
    return item;
}

// Exit1Click is passed only because Item needs some command. A Local value other than None makes
// IsCommand return false, which marks that command as a filler. Passing L::None here would turn
// the entry into a real Exit command.
TFrameItem Local(const char* name, const char* parent, const char* caption, const char* key, L local,
                 int flags = 0)
{
    TFrameItem item = Item(name, parent, caption, key, C::Exit1Click, flags);
    item.Local = local;
    return item;
}

// Name stays empty, so a separator cannot be looked up. Its place is fixed by where it stands in
// the list among the entries with the same Parent.
TFrameItem Sep(const char* parent)
{
    TFrameItem item;
    item.Kind = TFrameItemKind::Separator;
    item.Parent = QLatin1String(parent);
    return item;
}

// Each sub-menu is followed at once by its own entries, and then the chain goes on with File1.
// Position settles the order among siblings only, while Parent settles the menu. The separator
// after ExitBackedUp1 therefore lands in File1, below MenuBackup, without any step that closes the
// sub-menu.
void AddFileMenu(QList<TFrameItem>& t)
{
    // The three entries of MenuSaveMsg share SaveMessageToFile and all have Tag 0, so Name is what
    // separates them for the code that handles the command. Name and Command need not resemble
    // each other: Print1 leads to PrintwithPreview1Click, so follow the Command field when tracing
    // an entry. MenuCancel and ExitBackedUp1 start disabled, and MenuImportC starts hidden.
    t << Menu("File1", "", "&File")
      << Item("CheckforNewMail1", "File1", "Check for &New Mail", "Ctrl+M", C::CheckforNewMail1Click)
      << Runtime("CheckMailFor2", "File1", "Check New Mail for &Account", R::Accounts)
      << Item("Sendqueuedmessages1", "File1", "Send &Queued Messages", "Ctrl+Y", C::Sendqueuedmessages1Click)
      << Item("ViewMessagesonServer1", "File1", "View Mail on &Server...", "Ctrl+K", C::ViewMessagesonServer1Click)
      << Item("MenuOnline", "File1", "Online Ope&ration", "Ctrl+Shift+F12", C::MenuOnlineClick, fiCheckable)
      << Item("MenuCancel", "File1", "Cancel &Operation", "Shift+F4", C::MenuCancelClick, fiDisabled) << Sep("File1")
      << Item("MenuS", "File1", "Save All", "Ctrl+S", C::SaveAllInformation)
      << Menu("MenuSaveMsg", "File1", "Save Message")
      << Item("MenuSaveMessage", "MenuSaveMsg", "As EML File(s)", "", C::SaveMessageToFile)
      << Item("SaveMessageShortHeaders", "MenuSaveMsg", "To Single File With Short Headers", "",
              C::SaveMessageToFile)
      << Item("SaveMessageFullHeaders", "MenuSaveMsg", "To Single File with Full Headers", "", C::SaveMessageToFile)
      << Sep("File1") << Item("PageSetup1", "File1", "Page Set&up...", "", C::PageSetup1Click)
      << Item("Print1", "File1", "&Print...", "Ctrl+P", C::PrintwithPreview1Click)
      << Item("PrintTemplate1", "File1", "Edit Print Te&mplate...", "", C::PrintTemplate1Click) << Sep("File1")
      << Menu("MenuImport", "File1", "&Import")
      << Item("ImportWizard1", "MenuImport", "Import Wizard...", "", C::DisplayImportWizard)
      << Item("MenuImportC", "MenuImport", "Calendar...", "", C::StartCalendarImport, fiHidden)
      << Item("AddressBook2", "MenuImport", "Contacts...", "", C::AddressBook2Click)
      << Item("Mailbox2", "MenuImport", "&Messages...", "", C::Mailbox2Click)
      << Item("MenuImportTavo", "MenuImport", "Data from another install...", "", C::MenuImportTavoClick)
      << Item("MenuImportOutlook", "MenuImport", "Outlook Mail and Contacts...", "", C::ImportOutlookClick)
      << Menu("MenuExport", "File1", "&Export")
      << Item("MenuExportC", "MenuExport", "Calendar...", "", C::StartCalendarExport)
      << Item("MenuExportT", "MenuExport", "Tasks...", "", C::StartTasksExport)
      << Menu("MenuExportAddress", "MenuExport", "&Address Book")
      << Item("MenuCSVExport", "MenuExportAddress", "CSV File...", "", C::MenuCSVExportClick)
      << Item("MenuExportLDIF", "MenuExportAddress", "LDIF File...", "", C::MenuExportLDIFClick)
      << Item("HTMLFile1", "MenuExportAddress", "HTML File...", "", C::HTMLFile1Click)
      << Menu("MenuExportFolder", "MenuExport", "Folder")
      << Item("Netscape2", "MenuExportFolder", "Netscape...", "", C::Netscape2Click)
      << Item("Eudora2", "MenuExportFolder", "Eudora...", "", C::Eudora2Click)
      << Item("OtherRFC822mailbox2", "MenuExportFolder", "Other RFC822 folder...", "", C::OtherRFC822mailbox2Click)
      << Menu("MenuBackup", "File1", "&Backup and Restore")
      << Item("BackupMailboxes1", "MenuBackup", "&Backup...", "", C::BackupMailboxes1Click)
      << Item("RestoreMailboxes1", "MenuBackup", "&Restore...", "", C::RestoreMailboxes1Click)
      << Sep("MenuBackup")
      << Item("SwitchtoBackedUp1", "MenuBackup", "&Switch to Backed Up Folders...", "", C::SwitchtoBackedUp1Click)
      << Item("ExitBackedUp1", "MenuBackup", "&Exit Backed Up", "", C::ExitBackedUp1Click, fiDisabled)
      << Sep("File1") << Item("MenuChangeUser", "File1", "Change User...", "", C::MenuChangeUserClick)
      << Item("Exit1", "File1", "E&xit", "", C::Exit1Click);
}

// Appends two top-level menus, Edit1 and then MenuCal, which puts the calendar menu straight after
// Edit on the menu bar.
void AddEditAndCalendarMenus(QList<TFrameItem>& t)
{
    // Cut1, Copy1 and Paste1 have empty key text, so this table assigns them no shortcut.
    t << Menu("Edit1", "", "&Edit") << Item("Cut1", "Edit1", "Cu&t", "", C::Cut1Click)
      << Item("Copy1", "Edit1", "&Copy", "", C::Copy1Click) << Item("Paste1", "Edit1", "&Paste", "", C::Paste1Click)
      << Sep("Edit1") << Item("DeleteMessage2", "Edit1", "&Delete", "Ctrl+D", C::DeleteMessage1Click)
      << Sep("Edit1") << Item("FindMessages1", "Edit1", "&Search...", "Ctrl+F", C::SearchMessages)
      << Item("MenuSearchMessage", "Edit1", "Search Within Message...", "Ctrl+Shift+F", C::MenuSearchMessageClick)
      << Sep("Edit1") << Item("SelectAll1", "Edit1", "Select &All", "", C::SelectAll1Click)
      << Item("InvertSelection1", "Edit1", "&Invert Selection", "", C::InvertSelection1Click)
      << Item("UntagAllMessages1", "Edit1", "&Untag All Messages", "", C::UntagAllMessages1Click);
    // PopupNew offers the commands of MenuNew1 to MenuNew4 again under other names. An entry
    // repeated in a second menu needs a Name of its own, because the lookup index holds one entry
    // per name.
    t << Menu("MenuCal", "", "Calendar")
      << Item("MenuNew1", "MenuCal", "New &Appointment...", "Ctrl+Shift+V", C::NewAppointment)
      << Item("MenuNew2", "MenuCal", "New &Task...", "Ctrl+Shift+B", C::NewTask)
      << Item("MenuNew3", "MenuCal", "New &Note...", "Ctrl+Shift+N", C::NewNote)
      << Item("MenuNew4", "MenuCal", "New &Diary Entry...", "Ctrl+Shift+M", C::NewDiary)
      << Item("MenuPublicCalendars", "MenuCal", "Public Calendars...", "", C::DisplayPublicCalendars, fiHidden);
}

// The menu is built in two chains with a loop between them for the five numbered folders.
// CustomAssignments1 is appended before the loop, which keeps the rule that a menu comes ahead of
// its items.
void AddFolderMenu(QList<TFrameItem>& t)
{
    t << Menu("Folder1", "", "Fo&lder") << Item("In3", "Folder1", "&In", "Ctrl+Shift+I", C::In3Click)
      << Item("Out3", "Folder1", "O&ut", "Ctrl+Shift+O", C::Out3Click)
      << Item("Draft1", "Folder1", "&Draft", "Ctrl+Shift+D", C::Draft1Click)
      << Item("Sent3", "Folder1", "&Sent", "Ctrl+Shift+S", C::Sent3Click)
      << Item("Trash3", "Folder1", "Tras&h", "Ctrl+Shift+T", C::Trash3Click)
      << Menu("CustomAssignments1", "Folder1", "Custom Assignments");
    // Read by the same index as names and captions, so the three arrays must keep the same length
    // and order, and the loop bound of 5 must change with them.
    const char* const keys[] = {"Ctrl+Shift+Q", "Ctrl+Shift+A", "Ctrl+Shift+Z", "Ctrl+Shift+X", "Ctrl+Shift+C"};
    static const QByteArray names[] = {"MUserMbx1", "MUserMbx2", "MUserMbx3", "MUserMbx4", "MUserMbx5"};
    static const QByteArray captions[] = {"Folder 1", "Folder 2", "Folder 3", "Folder 4", "Folder 5"};
    // For n = 2 this gives MUserMbx3, "Folder 3", Ctrl+Shift+Z and Tag 3. All five entries share
    // MUserMbx1Click, and the Tag, from 1 to 5, says which one was chosen. The 0 before it is the
    // flags argument. Item copies the text into QStrings, so the raw pointers need to last only
    // for the call.
    for (int n = 0; n < 5; ++n)
        t << Item(names[n].constData(), "CustomAssignments1", captions[n].constData(), keys[n], C::MUserMbx1Click,
                  0, n + 1);
    // MenuMakeAllUnread and MenuMakeAlRead use Shift with the bracket keys that MenuMakeUnread and
    // MenuMarkRead in Message1 use alone, so check both pairs when changing either. MenuTotal and
    // MenuUnread can be checked but lack fiChecked, so they start off.
    t << Sep("Folder1") << Item("NewMailbox1", "Folder1", "New Folder...", "", C::NewMailbox1Click)
      << Item("NewFolder1", "Folder1", "New Sub-folder...", "", C::NewFolder1Click)
      << Item("RenameMailbox1", "Folder1", "&Rename Folder...", "", C::RenameMailbox1Click)
      << Item("OpenMailbox1", "Folder1", "&Open Selected Folder", "", C::OpenMailbox1Click, fiHidden)
      << Sep("Folder1") << Item("CompressMailbox1", "Folder1", "&Compress Folder", "", C::CompressMailbox1Click)
      << Item("CompressAllMailboxes1", "Folder1", "Compress All Folders", "", C::CompressAllMailboxes)
      << Item("EmptyTrash1", "Folder1", "Empty &Trash", "", C::EmptyTrash1Click)
      << Item("EmptyFoundMailbox1", "Folder1", "Empty Search Folder", "", C::EmptyFoundMailbox1Click)
      << Item("EmptyJunkMailbox1", "Folder1", "Empty Junk Folder", "", C::EmptyJunkMailbox1Click) << Sep("Folder1")
      << Item("MenuMakeAllUnread", "Folder1", "Make All Unread", "Shift+[", C::MenuMakeAllUnreadClick)
      << Item("MenuMakeAlRead", "Folder1", "Make All Read", "Shift+]", C::MenuMakeAlReadClick)
      << Menu("OnlineTools1", "Folder1", "Online Tools")
      << Item("MenuOnlineToGet", "OnlineTools1", "Mark To Retrieve", "", C::MenuOnlineToGetClick)
      << Item("MenuOnlineToLeave", "OnlineTools1", "Mark To Leave", "", C::MenuOnlineToLeaveClick)
      << Item("MenuOnlineToDelete", "OnlineTools1", "Mark To Delete", "", C::MenuOnlineToDeleteClick)
      << Sep("OnlineTools1")
      << Item("MenuOnlineGet", "OnlineTools1", "Retrieve Marked From Server", "", C::OnlineGetMarked)
      << Item("MenuOnlineDelete", "OnlineTools1", "Delete Marked From Server", "", C::OnlineDeleteMarked)
      << Sep("OnlineTools1")
      << Item("MenuOnlineRefresh", "OnlineTools1", "Refresh From Scratch", "", C::OnlineRefreshFromScratch)
      << Item("MenuOnlineExpunge", "OnlineTools1", "Expunge Deleted (IMAP only)", "", C::OnlineExpunge)
      << Menu("FolderTools1", "Folder1", "Folder Tools")
      << Item("TagDuplicates1", "FolderTools1", "Tag Duplicate Messages", "", C::TagDuplicates1Click)
      << Item("SelectTaggedMessages1", "FolderTools1", "&Select Tagged Messages", "Ctrl+Alt+T",
              C::SelectTaggedMessages1Click)
      << Item("RefreshListofMailboxes1", "Folder1", "R&efresh List of Folders", "", C::RefreshListofMailboxes1Click,
              fiHidden)
      << Menu("FoldersPaneColumns1", "Folder1", "Folders Pane Co&lumns")
      << Item("MenuTotal", "FoldersPaneColumns1", "Show &Total Messages", "", C::MenuTotalClick, fiCheckable)
      << Item("MenuUnread", "FoldersPaneColumns1", "Show &Unread Messages", "", C::MenuUnreadClick, fiCheckable)
      << Sep("Folder1") << Item("Properties1", "Folder1", "Folder &Properties...", "Alt+Return", C::Properties1Click);
}

// Appends Message1 and then Newsgroups1, which stand next to each other on the menu bar.
void AddMessageMenu(QList<TFrameItem>& t)
{
    // R::Favourites appears three times, for a new message, a forward and a bounce. Runtime is the
    // same in all three, so code that fills these menus needs the Name to know what a chosen
    // favourite is for. The keys "[" and "]" have no modifier, so they are also characters that a
    // user may type as text.
    t << Menu("Message1", "", "&Message")
      << Item("MenuOpenMessage", "Message1", "Open Message", "", C::OpenSelectedInNewWindow) << Sep("Message1")
      << Item("NewMessage1", "Message1", "New &Message", "Ctrl+N", C::NewMessage)
      << Runtime("NewFromTemplate1", "Message1", "New Message from &Template", R::Templates)
      << Runtime("NewToFavourite1", "Message1", "New Message to &Favourite", R::Favourites) << Sep("Message1")
      << Item("Reply1", "Message1", "&Reply", "Ctrl+R", C::ReplyToMessage)
      << Item("Replytoall1", "Message1", "Reply to &All", "Ctrl+Shift+R", C::ReplyToAll)
      << Runtime("ReplyWithTemplate1", "Message1", "Reply &with Template", R::ReplyTemplates)
      << Item("InstantReply1", "Message1", "Instant Reply", "Alt+R", C::InstantReply1Click)
      << Item("Forward1", "Message1", "For&ward", "Ctrl+W", C::ForwardMessage)
      << Item("ForwardasAttachment1", "Message1", "Forward as Attachment", "Ctrl+Shift+W", C::ForwardAttMessage)
      << Runtime("ForwardToFavourite1", "Message1", "Forward to Favourite", R::Favourites)
      << Item("BounceRedirect1", "Message1", "Redirect", "Ctrl+B", C::BounceMessage)
      << Runtime("BounceToFavourite1", "Message1", "Bounce to Favourite", R::Favourites)
      << Item("EditMessage1", "Message1", "&Resend Message", "Shift+Alt+R", C::EditMessage1Click) << Sep("Message1")
      << Item("MenuNewArticle", "Message1", "New Article", "Ctrl+L", C::NewArticle)
      << Item("MenuFollowupArticle", "Message1", "Follow-up Article", "Ctrl+Shift+L", C::FollowupArticle)
      << Sep("Message1") << Item("AnnotateMessage1", "Message1", "A&nnotate Message", "", C::AnnotateMessage1Click)
      << Item("MenuMakeUnread", "Message1", "Make Unread", "[", C::MarkasUnread1Click)
      << Item("MenuMarkRead", "Message1", "Make Read", "]", C::MarkasRead1Click)
      << Item("MenuViewInBrowser", "Message1", "View In Browser...", "", C::OpenMessageInBrowser)
      << Menu("EditStoredMessage1", "Message1", "Edit Stored Message")
      << Item("AddtoSubject1", "EditStoredMessage1", "&Add Text to Subject", "", C::AddtoSubject1Click)
      << Item("EditSubjectText1", "EditStoredMessage1", "&Edit Subject Text", "", C::EditSubjectText1Click)
      << Item("MenuEditLocal", "EditStoredMessage1", "Edit Complete Message", "Ctrl+Shift+E", C::MenuEditLocalClick)
      << Menu("JunkMailFiltering1", "Message1", "&Junk Mail Filtering")
      << Item("MenuIsSpamMove", "JunkMailFiltering1", "Classify As Junk And Move", "Ctrl+Shift+-",
              C::MenuIsSpamMoveClick)
      << Item("MenuIsSpam", "JunkMailFiltering1", "Classify As Junk", "", C::MenuIsSpamClick)
      << Item("MenuTagSpam", "JunkMailFiltering1", "Tag Junk Messages", "", C::MenuTagSpamClick)
      << Item("MenuIsNotSpam", "JunkMailFiltering1", "Classify As Good", "Ctrl+Shift+=", C::MenuIsNotSpamClick)
      << Item("DeclassifyAsJunk1", "JunkMailFiltering1", "Declassify As Junk", "", C::DeclassifyAsJunk1Click)
      << Item("MenuSubtractGood", "JunkMailFiltering1", "Declassify As Good", "", C::MenuSubtractGoodClick)
      << Sep("JunkMailFiltering1") << Item("BanSubject1", "JunkMailFiltering1", "Ban Subject", "", C::BanSubject1Click)
      << Item("BanSender1", "JunkMailFiltering1", "Ban Sender", "", C::BanSender1Click)
      << Item("BanSendersDomain1", "JunkMailFiltering1", "Ban Sender's Domain", "", C::BanSendersDomain1Click)
      << Item("AllowSender1", "JunkMailFiltering1", "Allow Sender", "", C::AllowSender1Click)
      << Item("AllowDomain1", "JunkMailFiltering1", "Allow Domain", "", C::AllowDomain1Click)
      << Menu("Privacy1", "Message1", "Priva&cy")
      << Item("EncryptMenu", "Privacy1", "&Encrypt Message", "", C::EncryptMenuClick)
      << Item("DecryptReadMenu", "Privacy1", "&Decrypt Message for Reading", "", C::DecryptReadMenuClick)
      << Item("DecryptPermMenu", "Privacy1", "Decrypt Message &Permanently", "", C::DecryptPermMenuClick)
      << Item("ForgetPass", "Privacy1", "&Forget Encryption Password", "", C::ForgetPassClick);
    // A top-level menu of its own, although MenuNewArticle and MenuFollowupArticle are in
    // Message1.
    t << Menu("Newsgroups1", "", "&Newsgroups")
      << Item("DownloadArticles1", "Newsgroups1", "Download Articles", "", C::DownloadArticles1Click);
}

// Mixes the two routes an entry can take: Item entries carry a command, and Local entries name an
// operation of the frame. Nine of the ten TFrameLocal operations are offered here, and the tenth,
// StatusWindow, is in Help1.
void AddViewMenu(QList<TFrameItem>& t)
{
    // Flags are joined bit by bit: MenuIndexOnlineToolbar has 4 | 8 | 2 = 14, so it starts
    // checkable, checked and disabled. Headers1 to Headers3 form a radio group with one shared
    // command and the Tags 0, 1 and 2. Only Headers2 adds fiChecked (4 | 16 | 8 = 28), so exactly
    // one of the group is on at the start, and a new member should not carry that flag too. The
    // key "Shift+\\" is C++ escaping for a single backslash.
    t << Menu("View1", "", "&View") << Menu("QuickSearch1", "View1", "Quick Search")
      << Item("MenuThisSender", "QuickSearch1", "From or To This Sender", ",", C::ThisSender1Click)
      << Item("ThisSender1", "QuickSearch1", "From This Sender", "Ctrl+,", C::MenuDisplay1Click)
      << Item("ThisThread1", "QuickSearch1", "On This Topic", ".", C::ThisThread1Click) << Sep("QuickSearch1")
      << Local("MenuShowFocus", "QuickSearch1", "Show Quick Search Options", "Shift+\\", L::ShowQuickSearchOptions)
      << Local("MenuClearFocusHistory", "QuickSearch1", "Clear Quick Search History", "",
               L::ClearQuickSearchHistory)
      << Local("EnterFocusText1", "QuickSearch1", "Enter Quick Search Text", "Alt+D", L::EnterQuickSearchText)
      << Menu("Show1", "View1", "Show") << Item("MenuShow1", "Show1", "Show Today", "Ctrl+F1", C::OpenToday)
      << Item("MenuShow2", "Show1", "Show Calendar", "", C::OpenCalendar)
      << Item("MenuShow3", "Show1", "Show Tasks", "", C::OpenTasks)
      << Item("MenuShow4", "Show1", "Show Planner", "", C::OpenPlanner)
      << Item("Addressbook1", "View1", "Show Contacts...", "Shift+F5", C::OpenContacts)
      << Item("QuickGuide1", "View1", "Show QuickGuide", "", C::QuickGuide1Click) << Sep("View1")
      << Local("MenuAddress", "View1", "Show Contacts Sidebar", "F6", L::ToggleAddressPane)
      << Local("MenuMailboxes", "View1", "Show Folders Sidebar", "F8", L::ToggleMailboxesPane)
      << Local("ShowTavoConsole1", "View1", "Show Email Console", "Ctrl+F12", L::ShowEmailConsole)
      << Item("ProgressMessages1", "View1", "Show Error Log", "F12", C::ViewprogressmessagesClick)
      << Local("ShowToolbar1", "View1", "&Show Toolbar", "", L::ShowToolbar, fiCheckable | fiChecked)
      << Item("PreviewMenu", "View1", "Show Pre&view Pane", "F10", C::PreviewMenuClick, fiCheckable | fiChecked)
      << Item("MenuIndexStatus", "View1", "Show Index Status Bar", "", C::MenuIndexStatusClick, fiCheckable)
      << Item("MenuIndexOnlineToolbar", "View1", "Show Index Online Toolbar", "", C::MenuIndexOnlineToolbarClick,
              fiCheckable | fiChecked | fiDisabled)
      << Item("MenuInstantReply", "View1", "Show Instant Reply", "", C::MenuInstantReplyClick, fiCheckable)
      << Item("ViewAttachments1", "View1", "Show &Attachments Pane", "", C::ViewAttachments1Click,
              fiCheckable | fiChecked)
      << Local("MenuToggleSidebarL", "View1", "Toggle Left Sidebar", "Shift+F8", L::ToggleSidebarLeft)
      << Local("MenuToggleSidebarR", "View1", "Toggle Right Sidebar", "Shift+F9", L::ToggleSidebarRight)
      << Sep("View1") << Menu("ViewOptions1", "View1", "Options")
      << Item("ShowMessageOptions1", "ViewOptions1", "Display Message Options", "Alt+S", C::ShowMessageOptions1Click)
      << Item("EnableFastReading1", "View1", "Enable Fast &Reading", "", C::EnableFastReading1Click, fiCheckable)
      << Item("MenuThread", "View1", "Thread Index Display", "", C::MenuThreadClick, fiCheckable)
      << Item("ZoomMessageWindow1", "View1", "Zoom &Message Window", "F11", C::ZoomMessageWindow1Click, fiCheckable)
      << Item("ActivatePrivacySheet2", "View1", "Activate &Privacy Sheet", "Shift+F12", C::PnlPrivacyTitleClick)
      << Menu("MessageHeadersDisplay1", "View1", "Message Headers Display")
      << Item("Headers1", "MessageHeadersDisplay1", "Hide All Headers", "", C::FullHeadersMenuClick,
              fiCheckable | fiRadio, 0)
      << Item("Headers2", "MessageHeadersDisplay1", "Show Short Headers", "", C::FullHeadersMenuClick,
              fiCheckable | fiRadio | fiChecked, 1)
      << Item("Headers3", "MessageHeadersDisplay1", "Show Full Headers", "", C::FullHeadersMenuClick,
              fiCheckable | fiRadio, 2)
      << Sep("View1") << Item("PreviousMessage1", "View1", "Pr&evious Message", "Alt+Left", C::DisplayPreviousMessage)
      << Item("NextMessage1", "View1", "&Next Message", "Alt+Right", C::DisplayNextMessage)
      << Item("MenuNextUnread", "View1", "Next Unread Message", "Alt+N", C::DisplayNextUnread) << Sep("View1")
      << Item("MenuImageToggle", "View1", "&Download Message Images", "Shift+F10", C::MenuImageToggleClick,
              fiCheckable)
      << Item("MenuSanitize", "View1", "Sanitize HTML Messages", "", C::MenuSanitizeClick,
              fiHidden | fiDisabled | fiCheckable)
      << Item("MenuStripHTML", "View1", "Strip HTML from Messages", "", C::MenuStripHTMLClick,
              fiHidden | fiDisabled | fiCheckable)
      << Item("MenuSortIndex", "View1", "Always Sort Index", "", C::MenuSortIndexClick, fiHidden | fiCheckable)
      << Item("MenuMiniCalendar", "View1", "Show Mini Calendar", "", C::BtnSentClick, fiHidden)
      << Item("OpenAttachmentsFolder1", "View1", "Open Attachments &Folder", "Ctrl+Shift+H", C::PnlAttachTitleClick)
      << Item("MenuRefresh", "View1", "Refresh", "F5", C::MenuRefreshClick)
      << Runtime("MenuLanguage", "View1", "Change Language", R::Language, fiHidden);
}

// Appends the last three menus of the bar: Tools1, Help1 and WindowMenu.
void AddToolsAndHelpMenus(QList<TFrameItem>& t)
{
    // The eight entries of FilterSelected1 all lead to RunFilters with Tag 0, so again only Name
    // separates them for the handler. A renamed entry must be renamed wherever that name is
    // compared.
    t << Menu("Tools1", "", "&Tools")
      << Item("MenuSyncDevices", "Tools1", "Sync Devices...", "", C::ShowSyncDevices, fiHidden)
      << Item("MenuFilters1", "Tools1", "&Filters...", "F4", C::ShowScripts)
      << Item("MenuJunkMail", "Tools1", "&Junk Mail Filters...", "Ctrl+F4", C::MenuJunkMailClick)
      << Menu("FilterSelected1", "Tools1", "Filter Selected Messages")
      << Item("Incoming1", "FilterSelected1", "&Incoming", "", C::RunFilters)
      << Item("Outgoing1", "FilterSelected1", "&Outgoing", "", C::RunFilters)
      << Item("Predownload1", "FilterSelected1", "&Pre-Download", "", C::RunFilters)
      << Item("PostSend1", "FilterSelected1", "P&ost-Send", "", C::RunFilters)
      << Item("Manual11", "FilterSelected1", "Manual &1", "Ctrl+F5", C::RunFilters)
      << Item("Manual21", "FilterSelected1", "Manual &2", "Ctrl+F6", C::RunFilters)
      << Item("Manual31", "FilterSelected1", "Manual &3", "Ctrl+F7", C::RunFilters)
      << Item("Manual41", "FilterSelected1", "Manual &4", "Ctrl+F8", C::RunFilters) << Sep("Tools1")
      << Item("Scripts1", "Tools1", "&Scripts...", "F9", C::Scripts1Click)
      << Item("Events1", "Tools1", "Events...", "Ctrl+F9", C::EditEvents)
      << Menu("ScriptRunOnSelected1", "Tools1", "Script Run on Selected", fiDisabled);
    // Follows the order of the digit keys, 1 to 9 and then 0, so the last place holds MenuUser0.
    // The captions and keys below are in the same order and are read by the same index.
    static const QByteArray names[] = {"MenuUser1", "MenuUser2", "MenuUser3", "MenuUser4", "MenuUser5",
                                       "MenuUser6", "MenuUser7", "MenuUser8", "MenuUser9", "MenuUser0"};
    // The ampersand makes the digit the entry's mnemonic, so pressing it picks the entry while the
    // menu is open.
    static const QByteArray captions[] = {"&1", "&2", "&3", "&4", "&5", "&6", "&7", "&8", "&9", "&0"};
    static const QByteArray keys[] = {"Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5",
                                      "Ctrl+6", "Ctrl+7", "Ctrl+8", "Ctrl+9", "Ctrl+0"};
    // The Tag follows the index and not the digit: n = 0 gives MenuUser1 with Ctrl+1 and Tag 26,
    // and n = 9 gives MenuUser0 with Ctrl+0 and Tag 35. The ten share BtnUser1Click, so Tag says
    // which was chosen. They start hidden inside a menu that starts disabled, so both states must
    // change before one can be picked from it.
    for (int n = 0; n < 10; ++n)
        t << Item(names[n].constData(), "ScriptRunOnSelected1", captions[n].constData(), keys[n].constData(),
                  C::BtnUser1Click, fiHidden, 26 + n);
    // AnyScript1 gets its list at run time and stands beside the ten fixed slots above. Options1
    // and Programpreferences1 lead to one command with different keys, and the second starts
    // hidden.
    t << Runtime("AnyScript1", "Tools1", "Any S&cript Run on Selected", R::Scripts)
      << Item("MenuQuickScriptsSetup", "Tools1", "Setup Script Shortcuts...", "", C::SetupScriptButtons1Click)
      << Sep("Tools1") << Item("MenuSpell", "Tools1", "Configure Spelling...", "", C::ConfigureSpelling)
      << Item("MessageBodyAutoComplete1", "Tools1", "Configure AutoText...", "", C::MessageBodyAutoComplete1Click)
      << Item("EditSignatures1", "Tools1", "Edit Signatures...", "", C::EditSignatures1Click)
      << Item("MenuTemplates", "Tools1", "Templates...", "", C::EditTemplates) << Sep("Tools1")
      << Item("Accounts1", "Tools1", "&Accounts Setup...", "F3", C::Accounts1Click)
      << Item("Customize1", "Tools1", "Customize...", "Ctrl+Shift+F7", C::CustomizeClick)
      << Item("Options1", "Tools1", "&Options...", "Shift+F7", C::Programpreferences1Click)
      << Item("Programpreferences1", "Tools1", "&Options...", "F7", C::Programpreferences1Click, fiHidden);
    // MenuEmailSupport and MenuEmailSupportScr share a command and a Tag, so the handler can tell
    // the request with a screenshot only by Name.
    t << Menu("Help1", "", "&Help") << Item("Contents1", "Help1", "&Contents", "F1", C::Contents1Click)
      << Item("MenuHelpFly", "Help1", "Help On The Fly...", "Alt+F1", C::ShowHelpFly)
      << Item("TavoScriptReference1", "Help1", "TavoScript Reference...", "", C::TavoScriptHelp) << Sep("Help1")
      << Item("MenuEmailSupport", "Help1", "&Email Support...", "", C::EmailSupport)
      << Item("MenuEmailSupportScr", "Help1", "Email Support with Screenshot...", "Shift+F1", C::EmailSupport)
      << Item("CheckforUpdate1", "Help1", "Check for &Update...", "", C::CheckforUpdate1Click)
      << Item("WebSite1", "Help1", "&Web Site...", "", C::WebSite1Click)
      << Local("MenuStatus", "Help1", "Status Window...", "", L::StatusWindow, fiHidden) << Sep("Help1")
      << Item("About1", "Help1", "&About...", "", C::BtnAlphaClick);
    // The one run-time menu placed directly on the menu bar, as its parent is empty. It is
    // appended after Help1 and so comes last there.
    t << Runtime("WindowMenu", "", "&Window", R::Window, fiDisabled);
}

// Entries name their pop-up as Parent, just as they would a menu on the bar.
void AddPopups(QList<TFrameItem>& t)
{
    t << Popup("PopupScriptButtons")
      << Runtime("CheckMailfor", "PopupScriptButtons", "&Check Mail for", R::Accounts)
      << Item("SetupScriptButtons1", "PopupScriptButtons", "&Setup Script Buttons...", "",
              C::SetupScriptButtons1Click)
      << Item("MenuLayout", "PopupScriptButtons", "Change &Pane Layout...", "", C::MenuLayoutClick);
    // These entries leave their keys empty, while NewMessage and the four calendar commands have
    // theirs on the menu bar. Giving the same key to two active actions makes it ambiguous in Qt,
    // and then neither is triggered normally. NewContact is offered nowhere else in the table.
    t << Popup("PopupNew") << Item("MenuNewMessage", "PopupNew", "New Message...", "", C::NewMessage)
      << Runtime("MenuNewFromTemplate", "PopupNew", "New Message From Template", R::Templates)
      << Item("MenuNewContact", "PopupNew", "New Contact...", "", C::NewContact) << Sep("PopupNew")
      << Item("MenuNewAppt", "PopupNew", "New Appointment...", "", C::NewAppointment)
      << Item("MenuNewTask", "PopupNew", "New Task...", "", C::NewTask)
      << Item("MenuNewNote", "PopupNew", "New Note...", "", C::NewNote)
      << Item("MenuNewDiary", "PopupNew", "New Diary Entry...", "", C::NewDiary);
    t << Popup("PopupCustomize")
      << Item("CustomizeToolbar1", "PopupCustomize", "Customize Toolbar...", "", C::CustomizeToolbarClick)
      << Item("MenuLayout2", "PopupCustomize", "Change &Pane Layout...", "", C::MenuLayoutClick);
    // These two pop-ups have no entries in the table, and their whole content is made at run time
    // from the Runtime value.
    t << Popup("CheckMailFor3", R::Accounts) << Popup("PopupTemplateR", R::ReplyTemplates);
}

// The order of these calls is the order of the menu bar, from File1 to WindowMenu, so moving a
// call moves its menus. The pop-ups are not on the bar, and their place in the list does not
// affect it.
QList<TFrameItem> BuildItems()
{
    QList<TFrameItem> t;
    AddFileMenu(t);
    AddEditAndCalendarMenus(t);
    AddFolderMenu(t);
    AddMessageMenu(t);
    AddViewMenu(t);
    AddToolsAndHelpMenus(t);
    AddPopups(t);
    return t;
}

} // namespace

// The list is a local static, so it is built on the first call, and only once even if several
// threads arrive together. Being const, it never moves its elements, and callers may keep
// references and pointers to them until the program's statics are destroyed.
const QList<TFrameItem>& FrameItems()
{
    static const QList<TFrameItem> kItems = BuildItems();
    return kItems;
}

// The match is exact and case-sensitive: "File1" finds the menu, while "file1" gives null. The
// pointer belongs to the table and must not be deleted.
const TFrameItem* FindFrameItem(const QString& name)
{
    // The initialiser calls FrameItems, so the list is complete before this index is. Statics are
    // destroyed in reverse order, so the index goes first and its pointers do not outlive the
    // entries.
    static const QHash<QString, const TFrameItem*> kByName = [] {
        QHash<QString, const TFrameItem*> byName;
        // The loop variable has to be a reference, since the address of a copy would dangle after
        // each pass. Separators are skipped because their empty names would all fall on one key. A
        // repeated name would replace the earlier entry without notice, so names must stay unique.
        for (const TFrameItem& item : FrameItems())
            if (!item.Name.isEmpty())
                byName.insert(item.Name, &item);
        return byName;
    }();
    // For an unknown or empty name, value returns a default pointer, which is null, so callers
    // must test the result.
    return kByName.value(name);
}
