// What the mail controller asks of the mail windows around the message list:
// the list's view, the folder tree's current row, the preview pane and the
// separate message windows, the frame's status panels. app/ implements it
// over the windows that exist; a controller without windows runs against none.
#pragma once
#include "foundation/FtwColors.h"

#include <QString>
#include <QStringList>

class QObject;

class TIndexItem;
class TmsMessage;
class TtwMailbox;

// The list header's colours for the filter state.
struct TListHeaderColours {
    // Rows are hidden (or counted wrong): the filter colours.
    bool Filtered = false;
    TColor Background = 0;
    TColor Text = 0;
    TColor GradientFrom = 0;
    TColor GradientTo = 0;
};

class IMailWindows {
public:
    virtual ~IMailWindows() = default;

    // The list holds a newly opened folder: the view takes its columns.
    virtual void ListOpened() = 0;
    // The list's layout, narrow beside the preview or columns above it, for
    // the folder being opened (none: the shown one); populate makes the rows again.
    virtual void SetIndexOrientation(bool populate, TtwMailbox* opening) { (void)populate, (void)opening; }
    // The list view's width in pixels, for the column layout.
    virtual int ListWidth() const = 0;
    // The folder tree shows the folder as its current row, and the frame the
    // folder's message list.
    virtual void SelectFolder(TtwMailbox* mailbox) = 0;
    virtual void FocusList() = 0;
    // The interface lock: the list can take the focus; the focused control
    // is remembered and given the focus back; the frame, its panes and the
    // tray's menu are enabled or disabled.
    virtual bool ListEnabled() const = 0;
    virtual void RememberFocus() = 0;
    virtual void RestoreFocus() = 0;
    virtual void SetInterfaceEnabled(bool enabled) = 0;
    // A dialog other than the frame is shown modally.
    virtual bool ModalDialogShown() const = 0;
    virtual void SetHeaderColours(const TListHeaderColours& colours) = 0;
    // The text of the frame's status panel that a status kind uses.
    virtual QString StatusText(int kind) const = 0;

    // The preview pane ("Show Pre&view Pane") and the item it shows.
    virtual bool PreviewShown() const = 0;
    virtual void SetPreviewShown(bool shown) = 0;
    virtual TIndexItem* PreviewItem() const = 0;
    virtual void SetPreviewItem(TIndexItem* item) = 0;
    // The list's own status strip ("Show Index Status Bar").
    virtual void ShowStatusStrip(bool shown) { (void)shown; }
    // The list's online toolbar ("Show Index Online Toolbar").
    virtual void ShowOnlineToolbar(bool shown) { (void)shown; }
    // The text selected in the preview pane; empty when nothing is.
    virtual QString PreviewSelectedText() const { return {}; }
    virtual void ClearMessageWindow() = 0;
    virtual void WritePreview(TIndexItem* item, TmsMessage& message) = 0;
    // A new message window showing the message; answers its caption, empty
    // when no window could be made.
    virtual QString OpenMessageWindow(TIndexItem* item, TmsMessage& message) = 0;
    // An item of the frame's "&Window" menu for the window just opened.
    virtual void AddWindowMenuItem(const QString& caption) = 0;
    // The window (message window or composer) of the "&Window" menu's item
    // at the position; none past the end.
    virtual QObject* WindowMenuWindow(int position) const
    {
        (void)position;
        return nullptr;
    }
    // A message window shown normal, raised and given the focus.
    virtual void BringWindowToFront(QObject* window) { (void)window; }
    // The store let go of an entry (replaced by a newer one, or none): the
    // separate message windows showing it follow.
    virtual void ItemGone(const TIndexItem* entry, TIndexItem* replacement) { (void)entry, (void)replacement; }
    // The message a separate message window shows (the form of a command's
    // sender); false when the form is none of them.
    virtual bool WindowMessage(const QObject* form, TmsMessage& message) const
    {
        (void)form, (void)message;
        return false;
    }
    // The message window (a separate one or the preview pane) that is the
    // form of a command's sender: the list item it acts on (none for a
    // message of a file); its message shown again, the given one in its
    // place when there is one; closed (the preview pane stays); its own
    // delete command run; the iCalendar text of its invitation with that
    // number, empty when it has none. A form that is no message window: none,
    // nothing.
    virtual TIndexItem* WindowItem(const QObject* form) const
    {
        (void)form;
        return nullptr;
    }
    virtual void RewriteWindow(const QObject* form, const TmsMessage* message) { (void)form, (void)message; }
    // The form of a command's sender is the preview pane.
    virtual bool IsPreviewForm(const QObject* form) const
    {
        (void)form;
        return false;
    }
    virtual void CloseWindow(const QObject* form) { (void)form; }
    virtual void DeleteWindowMessage(const QObject* form) { (void)form; }
    virtual QString WindowInvitation(const QObject* form, int index) const
    {
        (void)form, (void)index;
        return {};
    }
    // The frame's folder button shows the open folder's name.
    virtual void SetFolderCaption(const QString& caption) { (void)caption; }
    // The preview pane's message drawn again (its highlights follow the
    // focus filter).
    virtual void RewritePreview() {}
    // An entry changed in the store: the preview and the separate message
    // windows showing it colour their header bars anew.
    virtual void EntryChanged(const TIndexItem* entry) { (void)entry; }
    // The header mode changed: the headers menus and buttons follow, the
    // message windows show their messages again.
    virtual void HeadersChanged() {}
    // The print preview of a filled print page, shown modally.
    virtual void ShowPrintPreview(const QStringList& lines) { (void)lines; }

    // The zoomed message pane: the list shut so the preview fills the mail
    // area. Zoomable while both the list and the shown preview are docked.
    virtual bool MessagePaneZoomable() const { return false; }
    virtual bool MessagePaneZoomed() const { return false; }
    virtual void SetMessagePaneZoomed(bool zoomed) { (void)zoomed; }
    virtual bool ListHasFocus() const { return false; }
    // The check mark of the frame's menu item of that name.
    virtual void SetMenuChecked(const QString& itemName, bool checked) { (void)itemName, (void)checked; }
};
