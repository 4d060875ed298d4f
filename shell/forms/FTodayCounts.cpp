/*
 * Turns a store's count changes into delayed redraws of the Today page through one single-shot
 * timer.
 */
#include "shell/forms/FTodayCounts.h"

#include "mail/model/CMailboxes.h"
#include "mail/model/CStoreObservers.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"

namespace {

// A batch of filings shows its counts this long after its first message.
constexpr int kRedrawDelayMs = 250;

} // namespace

TTodayCounts::TTodayCounts(TFrmApp& frame) : FFrame(frame)
{
    FRedraw.setSingleShot(true);
    FRedraw.setInterval(kRedrawDelayMs);
    QObject::connect(&FRedraw, &QTimer::timeout, &frame, [this] { FFrame.RedrawToday(); });
}

TTodayCounts::~TTodayCounts() = default;

void TTodayCounts::Follow(IMailStore& store)
{
    if (FStore == &store)
        return;
    FStore = &store;
    FSubscription = std::make_unique<TStoreSubscription>(store.LocalTree(), this);
}

void TTodayCounts::RefreshMailboxCaption(TtwMailbox*)
{
    // A running timer is not restarted, so a steady stream cannot put the redraw off: messages at
    // 0, 100 and 200 ms give one redraw at about 250 ms.
    if (!FRedraw.isActive())
        FRedraw.start();
}
