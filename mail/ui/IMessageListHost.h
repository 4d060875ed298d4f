// What the message list asks of the mail controller and of the message
// window. The controller and the window implement it; until they are bound
// the list runs against the quiet stand-in, which does nothing.
#pragma once
#include <QString>

class TIndexItem;
class TtwMailbox;

class IMessageListHost {
public:
    virtual ~IMessageListHost() = default;

    // The controller.
    virtual void ToggleUnread(TIndexItem* item, bool allSelected, bool unread) = 0;
    virtual void ClassifyMessages(bool asJunk, bool tagOnly, bool unlearn) = 0;
    virtual void FileSelectedAsJunkMail() = 0;
    virtual void OpenInPreview(TIndexItem* item, bool atOnce) = 0;
    virtual void OpenSelectedInPreview(bool atOnce) = 0;
    virtual void DisplayOrEditMessage(TIndexItem* item, bool preview, bool open) = 0;
    virtual void UpdateStatusBar() = 0;
    // A folder by its relative path or name; none when unknown.
    virtual TtwMailbox* GetMailbox(const QString& pathOrName) = 0;
    // Status texts by kind (6 progress, 7 result, 10 "Press ESC...").
    virtual void UpdateStatusMessage(int kind, const QString& text) = 0;
    // The frame's refresh timer, which re-applies the view filter.
    virtual void SetRefreshInterval(int milliseconds) = 0;
    // The caption of the frame's folder button.
    virtual void SetFolderCaption(const QString& caption) = 0;
    // The message pane is zoomed now (fast reading keeps it so).
    virtual void NoteMessagePaneZoomed() = 0;
    // The frame's focus box shows the text a quick search wrote.
    virtual void SetFocusText(const QString& text) = 0;

    // Junk filtering, its lists (TJunkList) and the user's answers.
    virtual bool JunkFilterEnabled() const = 0;
    virtual void EnableJunkFilter() = 0;
    virtual QString JunkListFile(int list) const = 0;
    virtual bool AskYesNo(const QString& question) = 0;
    // A one-line input query; false when cancelled.
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // A notice at the mouse pointer (kind 0 information, 2 warning).
    virtual void ShowHintBalloon(const QString& text, int kind) = 0;

    // The message window.
    virtual bool ShowsItem(const TIndexItem* item) const = 0;
    // The item the window waits for (its message was not stored yet); none.
    virtual TIndexItem* AwaitedItem() const = 0;
    virtual void ClearAwaitedItem() = 0;
    virtual void Rewrite() = 0;
    virtual void ClearMessageWindow(bool keepViewer) = 0;
    // The item's note changed: the preview showing it shows it anew.
    virtual void NoteChanged(TIndexItem* item) = 0;
    // The selected messages filed into the folder ("Mo&ve to Folder",
    // "Copy to Folder"); false when one failed.
    virtual bool MoveSelected(TtwMailbox* target) = 0;
    virtual bool CopySelected(TtwMailbox* target) = 0;
};

// The stand-in while nothing is bound: no message window, no controller.
class TQuietListHost final : public IMessageListHost {
public:
    void ToggleUnread(TIndexItem*, bool, bool) override {}
    void ClassifyMessages(bool, bool, bool) override {}
    void FileSelectedAsJunkMail() override {}
    void OpenInPreview(TIndexItem*, bool) override {}
    void OpenSelectedInPreview(bool) override {}
    void DisplayOrEditMessage(TIndexItem*, bool, bool) override {}
    void UpdateStatusBar() override {}
    TtwMailbox* GetMailbox(const QString&) override { return nullptr; }
    void UpdateStatusMessage(int, const QString&) override {}
    void SetRefreshInterval(int) override {}
    void SetFolderCaption(const QString&) override {}
    void NoteMessagePaneZoomed() override {}
    void SetFocusText(const QString&) override {}
    bool JunkFilterEnabled() const override { return false; }
    void EnableJunkFilter() override {}
    QString JunkListFile(int) const override { return {}; }
    bool AskYesNo(const QString&) override { return false; }
    bool InputQuery(const QString&, const QString&, QString&) override { return false; }
    void ShowHintBalloon(const QString&, int) override {}
    bool ShowsItem(const TIndexItem*) const override { return false; }
    TIndexItem* AwaitedItem() const override { return nullptr; }
    void ClearAwaitedItem() override {}
    void Rewrite() override {}
    bool MoveSelected(TtwMailbox*) override { return false; }
    bool CopySelected(TtwMailbox*) override { return false; }
    void ClearMessageWindow(bool) override {}
    void NoteChanged(TIndexItem*) override {}
};
