// The preview pane of the mail windows: the message viewer docked beside the
// message list, showing the message the list selects. Until the message
// window exists it stands in for it: the viewer's links go to the program's
// commands with the pane as their message window.
#pragma once
#include <QPointer>

#include <functional>

class TFrmApp;
class TIndexItem;
class TMailController;
class TMessageViewer;
class TmsMessage;

class TPreviewPane {
public:
    // The controller answers null once it is gone.
    TPreviewPane(TFrmApp& frame, std::function<TMailController*()> controller);
    ~TPreviewPane();

    // Starts building the message's document; the viewer shows it when ready.
    void Write(TIndexItem* item, TmsMessage& message);
    void Clear();
    TMessageViewer* Viewer() const;

private:
    TFrmApp& FFrame;
    std::function<TMailController*()> FController;
    QPointer<TMessageViewer> FViewer;
};
