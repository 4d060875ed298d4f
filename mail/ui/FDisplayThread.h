// The display job: one message window's request turned into its HTML document
// off the main thread. It renders from its own copies and hands the finished
// document over once, by a queued call to the window's display; the display
// drops it unless it is still the request it waits for.
#pragma once
#include "foundation/CWorkerThread.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMessageDocument.h"

class TMessageDisplay;

class TDisplayThread : public TWorkerThread {
public:
    // Kinds of shown item: a message or one of the items a search found.
    enum TItemKind { ikMessage = 0, ikContact = 1, ikAppointment = 2, ikTask = 3, ikDiary = 5, ikNote = 6 };

    // Copies the message; input holds everything else the renderers read.
    TDisplayThread(const TmsMessage& message, TDocumentInput input, int request, TMessageDisplay* owner);

    int Request() const { return FRequest; }
    // The folder the message's own parts are saved into before rendering; none: parts stay unsaved.
    QString PartFolder;

protected:
    void run() override;

private:
    void SaveParts();
    void ShowProgress(int percent);

    TmsMessage FMessage;
    TDocumentInput FInput;
    const int FRequest;
    // Joins its threads before it goes, so it outlives every run.
    TMessageDisplay* FOwner;
    int FProgress = -1;
};
