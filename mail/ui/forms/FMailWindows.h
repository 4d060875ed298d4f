// The mail windows as the mail controller sees them: the list pane in the
// frame's list dock, the folder tree beside it, the preview pane and the
// frame's status panels and the separate message windows.
#pragma once
#include "mail/ui/IMailWindows.h"
#include "mail/ui/forms/FFolderTree.h"

#include <QPointer>

class IMailSettings;
class TFormUiServices;
class TFrmMsg;
class TMessageListPane;
class TMessageWindows;
class TPreviewPane;

class TMailWindows final : public IMailWindows {
public:
    // The pane owns this object's use: it goes with the pane; the tree may go first.
    TMailWindows(TMessageListPane& pane, TFolderTreeView& tree, const TFormUiServices& ui, IMailSettings& settings,
                 bool previewShown)
        : FPane(pane), FTree(&tree), FUi(ui), FSettings(settings), FPreviewShown(previewShown)
    {
    }

    void ListOpened() override;
    void SetIndexOrientation(bool populate, TtwMailbox* opening) override;
    int ListWidth() const override;
    void SelectFolder(TtwMailbox* mailbox) override;
    void FocusList() override;
    bool ModalDialogShown() const override;
    bool ListEnabled() const override;
    void RememberFocus() override;
    void RestoreFocus() override;
    void SetInterfaceEnabled(bool enabled) override;
    void SetHeaderColours(const TListHeaderColours& colours) override;
    QString StatusText(int kind) const override;

    bool PreviewShown() const override { return FPreviewShown; }
    void SetPreviewShown(bool shown) override;
    TIndexItem* PreviewItem() const override { return FPreviewItem; }
    void SetPreviewItem(TIndexItem* item) override { FPreviewItem = item; }
    QString PreviewSelectedText() const override;
    void ClearMessageWindow() override;
    void WritePreview(TIndexItem* item, TmsMessage& message) override;
    // The pane that shows the written messages; none: they are dropped.
    void SetPreviewPane(TPreviewPane* pane) { FPreview = pane; }
    QString OpenMessageWindow(TIndexItem* item, TmsMessage& message) override;
    void AddWindowMenuItem(const QString& caption) override;
    QObject* WindowMenuWindow(int position) const override;
    void BringWindowToFront(QObject* window) override;
    void ItemGone(const TIndexItem* entry, TIndexItem* replacement) override;
    bool WindowMessage(const QObject* form, TmsMessage& message) const override;
    TIndexItem* WindowItem(const QObject* form) const override;
    void RewriteWindow(const QObject* form, const TmsMessage* message) override;
    bool IsPreviewForm(const QObject* form) const override;
    void CloseWindow(const QObject* form) override;
    void DeleteWindowMessage(const QObject* form) override;
    QString WindowInvitation(const QObject* form, int index) const override;
    void RewritePreview() override;
    void SetFolderCaption(const QString& caption) override;
    void EntryChanged(const TIndexItem* entry) override;
    void ShowPrintPreview(const QStringList& lines) override;
    void HeadersChanged() override;
    bool MessagePaneZoomable() const override;
    bool MessagePaneZoomed() const override;
    void SetMessagePaneZoomed(bool zoomed) override;
    bool ListHasFocus() const override;
    void SetMenuChecked(const QString& itemName, bool checked) override;
    void ShowStatusStrip(bool shown) override;
    void ShowOnlineToolbar(bool shown) override;
    // The separate message windows; none: no window opens.
    void SetMessageWindows(TMessageWindows* windows) { FMessageWindows = windows; }

private:
    // The separate message window or the preview pane that is the form; none.
    TFrmMsg* FormWindow(const QObject* form) const;

    TMessageListPane& FPane;
    QPointer<TFolderTreeView> FTree;
    const TFormUiServices& FUi;
    IMailSettings& FSettings;
    bool FPreviewShown;
    TIndexItem* FPreviewItem = nullptr;
    QPointer<QWidget> FFocus;
    TPreviewPane* FPreview = nullptr;
    TMessageWindows* FMessageWindows = nullptr;
};
