// Notes and diaries in the running program: their windows for the calendar
// data's commands, the notes list in side-bar section 2, "New Note" routed,
// the roads they take to the composer, the print preview and the mail
// controller's immediate send, and the address books behind the Today page's birthdays.
#pragma once
#include "app/IBindingUnit.h"
#include "calendar/views/CPimRoutes.h"
#include "calendar/views/forms/FPimPanes.h"

#include <functional>
#include <memory>
#include <optional>

class TCalendarBindings;
class TContactsBindings;
class TFormUiServices;
class TMailUiBindings;
class TPimWindows;

class TPimBindings final : public TPimPanes, public IBindingUnit {
public:
    // contacts: the books of the Today page's birthdays; none: no birthdays.
    TPimBindings(TFormUiServices& ui, const TMailUiBindings& mail, const TCalendarBindings& calendar,
                 TContactsBindings* contacts = nullptr);
    ~TPimBindings() override;

    void Bind(TFrmMain* main) override;
    TPimWindows* Windows() const { return FWindows.get(); }

private:
    void BindRoads(TFrmMain& main);

    TFormUiServices& FUi;
    const TMailUiBindings& FMail;
    const TCalendarBindings& FCalendar;
    TContactsBindings* FContacts;
    std::unique_ptr<TPimWindows> FWindows;
    std::function<QWidget*(int, TFrmApp&)> FOtherPanes;
    bool FBound = false;
    std::optional<TPimRoutes> FRoutes;
};
