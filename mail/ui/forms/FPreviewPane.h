// The preview pane of the mail windows: the message window docked beside the
// message list (header bar, viewer, attachments pane), showing the message
// the list selects. Its viewer's links go to the program's commands with the
// pane as their message window.
#pragma once
#include <QPointer>
#include <QWidget>

#include <functional>

class IMailFrame;
class TFrmApp;
class TFrmMsg;
class TIndexItem;
class TMailController;
class TMessageViewer;
class TmsMessage;

class TPreviewPane {
public:
    // The controller answers null once it is gone.
    TPreviewPane(TFrmApp& frame, IMailFrame& mail, std::function<TMailController*()> controller);
    ~TPreviewPane();

    // Starts building the message's document; the viewer shows it when ready.
    void Write(TIndexItem* item, TmsMessage& message);
    void Clear();
    TMessageViewer* Viewer() const;
    TFrmMsg* Form() const;

private:
    void HookViewer(TFrmMsg& form);
    void HookForm(TFrmMsg& form);

    TFrmApp& FFrame;
    std::function<TMailController*()> FController;
    // The window kit's forms have no meta-object of their own.
    QPointer<QWidget> FWidget;
    TFrmMsg* FForm = nullptr;
};
