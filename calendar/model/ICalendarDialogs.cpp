/*
 * Keeps one process-wide pointer to the dialogs the calendar model uses, which starts at a
 * built-in fallback. A binding object redirects the pointer while it lives and puts the previous
 * target back when it ends, so bindings nest and must end in the reverse order of their start. The
 * pointer owns nothing: a bound dialogs object has to outlive its binding.
 */
#include "calendar/model/ICalendarDialogs.h"

namespace {

class TUnboundDialogs : public ICalendarDialogs {
public:
    int AskTwoOptions(const QString&, const QString&, const QString&, const QString&) override { return 0; }
    int ShowConflicts(const QList<TvdCustomEvent*>&) override { return 0; }
    int ShowSharedEvent() override { return 3; }
    bool PickResources(TvdResources&, TvdResourceList&) override { return false; }
    bool EditResource(TvdResource&) override { return false; }
    std::unique_ptr<IvdReminderWindow> CreateReminderWindow(const TvdReminderWindowSetup&) override { return {}; }
    bool EditAttachments(TvdAttachmentList&, bool) override { return false; }
    int MessageBox(const QString&, const QString& text, TMessageKind kind, int buttons) override
    {
        if (buttons == pbOK || buttons == pbNone) {
            UiPrompts().ShowMessage(text, kind);
            return pbOK;
        }
        // The last argument is the lowest button bit of the mask: for 6, 6 & -6 gives 2.
        return UiPrompts().Ask(text, kind, buttons, buttons & -buttons);
    }
    void Beep() override {}
};

ICalendarDialogs*& Bound()
{
    static TUnboundDialogs unbound;
    static ICalendarDialogs* bound = &unbound;
    return bound;
}

} // namespace

ICalendarDialogs& CalendarDialogs()
{
    return *Bound();
}

TCalendarDialogsBinding::TCalendarDialogsBinding(ICalendarDialogs& dialogs) : FPrevious(Bound())
{
    Bound() = &dialogs;
}

TCalendarDialogsBinding::~TCalendarDialogsBinding()
{
    Bound() = FPrevious;
}
