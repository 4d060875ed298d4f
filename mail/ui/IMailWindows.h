// What the mail controller asks of the mail windows around the message list:
// the list's view, the folder tree's current row and the frame's panes. The
// list pane implements it; a controller without windows runs against none.
#pragma once

class TtwMailbox;

class IMailWindows {
public:
    virtual ~IMailWindows() = default;

    // The list holds a newly opened folder: the view takes its columns.
    virtual void ListOpened() = 0;
    // The list view's width in pixels, for the column layout.
    virtual int ListWidth() const = 0;
    // The folder tree shows the folder as its current row.
    virtual void SelectFolder(TtwMailbox* mailbox) = 0;
    virtual void FocusList() = 0;
};
