// The viewer of a shown message: the program's page viewer with the message
// document's display job, its link rules and its status texts. The message
// window around it (header bar, tabs, buttons) places it.
#pragma once
#include "mail/ui/CMessageDisplay.h"
#include "shell/ICommandTargets.h"

#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;
class THtmlOverviewViewer;

class TMessageViewer : public QWidget, public IMessageDocumentView {
public:
    explicit TMessageViewer(QWidget* parent = nullptr);
    ~TMessageViewer() override;

    THtmlOverviewViewer& Html() const { return *FHtml; }
    TMessageDisplay& Display() { return *FDisplay; }

    // Folders whose files the pages may show and open (attachments, the private parts folder).
    void SetAllowedFolders(const QStringList& folders);
    // Shows text in place of the page until the document arrives ("Opening the message...").
    void ShowPlaceholder(const QString& text);
    QString PlaceholderText() const;
    bool PlaceholderShown() const;
    // Empties the page.
    void Clear();
    // The width of a picture file, for the document's pictures wider than the viewer.
    static int PictureWidth(const QString& path);

    // HTMLHotSpotClick: the link rules of a message page.
    void HotSpotClick(const QString& url);

    // Where links leave the viewer; the sender is this viewer's message window.
    TCommandSender Sender;
    std::function<void(const QString& url)> OnNewMessageTo;
    std::function<void(const QString& url)> OnGoToNewsgroup;
    std::function<void(const QString& path)> OnOpenFile;
    std::function<void(int kind, const QString& text)> OnStatus;
    // A document finished loading into the page.
    std::function<void(bool ok)> OnDocumentLoaded;

    // IMessageDocumentView
    void SetDocumentFonts(const QString& family, int pointSize, const QString& monoFamily, int monoPointSize) override;
    void LoadDocument(const QString& html, const QStringList& contentIds) override;
    void ShowContent() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    THtmlOverviewViewer* FHtml = nullptr;
    QLabel* FPlaceholder = nullptr;
    QStackedLayout* FStack = nullptr;
    std::unique_ptr<TMessageDisplay> FDisplay;
    QStringList FAllowed;
    QStringList FContentIds;
};
