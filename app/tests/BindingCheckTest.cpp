// The binding check: the program's units, composed as main() composes them
// and bound to a controller, leave no interface of a built subsystem on
// nothing, on a do-nothing stand-in or on a pass-through. What a later
// capability binds stands in the pending list with that capability; when it
// lands, it binds the interface in its own unit and removes its rows here.
#include "shell/tests/support/ControllerTestSupport.h"

#include "app/CInsertAddressBindings.h"
#include "app/CNetworkBindings.h"
#include "app/CMonthPaneBindings.h"
#include "app/CPrintBindings.h"
#include "shell/ICalendarCommands.h"
#include "app/CProgramBindings.h"
#include "calendar/model/CvdClock.h"
#include "foundation/CVariableSources.h"
#include "foundation/IAddressBooks.h"
#include "foundation/IUiPrompts.h"
#include "mail/model/IEmailHistory.h"
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IMailTreeHost.h"
#include "mail/model/ITransferThread.h"
#include "shell/IAccountsService.h"
#include "shell/IAddressPicker.h"
#include "shell/IAutomationWindows.h"
#include "shell/IPimSearch.h"
#include "shell/ICalendarViews.h"
#include "shell/ICommandTargets.h"
#include "shell/IComposerCommands.h"
#include "shell/IComposerService.h"
#include "shell/IFileTransfers.h"
#include "shell/IMessageFilters.h"
#include "shell/INetworkHost.h"
#include "shell/IProgressTasks.h"
#include "shell/forms/FUiServices.h"

#include <typeinfo>
#include <vector>

namespace {

struct TPending {
    const char* Interface;
    const char* Capability;
};

// Interfaces no built subsystem implements yet, each with what will bind it.
// Empty now: every interface of a built subsystem is bound. A later seam
// waiting for its capability adds its row here.
const std::vector<TPending> kPending = {};

// The seams that are on nothing, a stand-in or a pass-through right now.
QStringList UnboundSeams(const TShellServices& services, const TFormUiServices& ui)
{
    const std::pair<const char*, bool> seams[] = {
        {"IUiPrompts", !IsStandIn(UiPrompts())},
        {"IMailStoreHost", !IsStandIn(MailStoreHost())},
        {"IMailTreeHost", !IsStandIn(MailTreeHost())},
        {"INetworkHost", !IsStandIn(NetworkHost())},
        {"IProgressTasks", IsBound(ProgressTasks())},
        {"IFileTransfers", IsBound(FileTransfers())},
        {"IMessageFilters", !IsStandIn(MessageFilters())},
        {"IAddressBooks", IsBound(AddressBooks())},
        {"IEmailHistory", IsBound(EmailHistory())},
        {"TVariableSources", !IsStandIn(VariableSources())},
        {"ICommandTargets", IsBound(CommandTargets())},
        {"ICalendarCommands", IsBound(CalendarCommands())},
        {"IComposerService", IsBound(ComposerService())},
        {"IComposerCommands", IsBound(ComposerCommands())},
        {"IAccountsService", IsBound(AccountsService())},
        {"IAutomationWindows", IsBound(AutomationWindows())},
        {"IPimSearch", IsBound(PimSearch())},
        {"IAddressPicker", IsBound(AddressPicker())},
        {"ICalendarViews", IsBound(CalendarViews())},
        {"the frame's own menu commands",
         CommandTargets() && CommandTargets()->CanRunMenuCommand(TMenuCommand::OpenToday)},
        {"the progress window",
         CommandTargets() && CommandTargets()->CanRunMenuCommand(TMenuCommand::ViewprogressmessagesClick)},
        {"the View Mail on Server window",
         CommandTargets() && CommandTargets()->CanRunMenuCommand(TMenuCommand::ViewMessagesonServer1Click)},
        {"the options and customise dialogs",
         CommandTargets() && CommandTargets()->CanRunMenuCommand(TMenuCommand::Programpreferences1Click)},
        {"the frame's calendar commands",
         CommandTargets() && CommandTargets()->CanRunMenuCommand(TMenuCommand::NewAppointment)},
        {"the contacts view", CommandTargets() && CommandTargets()->CanRunMenuCommand(TMenuCommand::OpenContacts)},
        {"the tasks view", CommandTargets() && CommandTargets()->CanRunMenuCommand(TMenuCommand::OpenTasks)},
        {"the calendar view", CommandTargets() && CommandTargets()->CanRunMenuCommand(TMenuCommand::OpenCalendar)},
        {"the planner view", CommandTargets() && CommandTargets()->CanRunMenuCommand(TMenuCommand::OpenPlanner)},
        {"the side bar's month pane", TMonthPaneBindings::PaneRouted()},
        {"the print command that follows the view", TPrintBindings::DispatchRouted()},
        {"the composer's Insert Addresses pop-up", TInsertAddressBindings::Routed()},
        {"the notes and diaries", CommandTargets() && CommandTargets()->CanRunMenuCommand(TMenuCommand::NewNote)},
        {"TTransferThreadFactory", bool(TransferThreadFactory())},
        {"TFormUiServices::CreatePane", bool(ui.CreatePane)},
        {"CalendarClock", &CalendarClock() != &SystemClock()},
    };
    QStringList unbound = services.AbsentServices();
    for (const auto& [name, bound] : seams)
        if (!bound)
            unbound.append(QLatin1String(name));
    unbound.sort();
    return unbound;
}

// What the check refuses: an unbound seam off the pending list, and a bound
// one still on it.
QStringList Refusals(const QStringList& unbound)
{
    QStringList refusals;
    QStringList pending;
    for (const TPending& row : kPending) {
        pending.append(QLatin1String(row.Interface));
        if (!unbound.contains(QLatin1String(row.Interface)))
            refusals.append(QStringLiteral("%1 is bound now: remove its row (%2) from the pending list")
                                .arg(QLatin1String(row.Interface), QLatin1String(row.Capability)));
    }
    for (const QString& name : unbound)
        if (!pending.contains(name))
            refusals.append(name + QStringLiteral(" is bound by no unit"));
    return refusals;
}

// Stands in a left-out unit's place: the unit still lives and goes in its
// turn, since other units may hold it, but adds and binds nothing.
class TLeftOutUnit : public IBindingUnit {
public:
    explicit TLeftOutUnit(std::unique_ptr<IBindingUnit> unit) : FUnit(std::move(unit)) {}
    void Bind(TFrmMain*) override {}

private:
    std::unique_ptr<IBindingUnit> FUnit;
};

class BindingCheck : public ControllerTest {
protected:
    // Binds the units to a new controller and answers what the check refuses.
    QStringList RefusalsOfProgram(TBindingUnits units)
    {
        TProgramBindings bindings(std::move(units));
        TFrmMain main(Windows, bindings.Services(), {{QStringLiteral("/nosplash")}, Executable(), StartFolder()});
        bindings.Bind(&main);
        const QStringList refusals = Refusals(UnboundSeams(bindings.Services(), Windows));
        bindings.Bind(nullptr);
        main.QuitWithoutSaving = true;
        return refusals;
    }

    TFormUiServices Windows;
};

TEST_F(BindingCheck, TheProgramBindsEveryBuiltInterface)
{
    const QStringList refusals = RefusalsOfProgram(ProgramBindingUnits(Windows));
    EXPECT_TRUE(refusals.isEmpty()) << qPrintable(refusals.join(u'\n'));
}

TEST_F(BindingCheck, EveryBindingIsPutBackWhenTheProgramGoes)
{
    const TShellServices absent;
    const QStringList before = UnboundSeams(absent, Windows);
    RefusalsOfProgram(ProgramBindingUnits(Windows));
    EXPECT_EQ(UnboundSeams(absent, Windows), before);
}

TEST_F(BindingCheck, AProgramWithoutOneUnitIsRefusedByName)
{
    size_t count = 0;
    {
        // Later units hold earlier ones: the last made goes first, as in the program.
        TBindingUnits units = ProgramBindingUnits(Windows);
        count = units.size();
        while (!units.empty())
            units.pop_back();
    }
    for (size_t left = 0; left < count; ++left) {
        TBindingUnits units = ProgramBindingUnits(Windows);
        const std::string unit = typeid(*units[left]).name();
        const bool network = dynamic_cast<TNetworkBindings*>(units[left].get()) != nullptr;
        // Later units may hold an earlier one, so it stays behind a stand-in;
        // the last is made after all others and can go at once.
        if (left + 1 == count)
            units.pop_back();
        else
            units[left] = std::make_unique<TLeftOutUnit>(std::move(units[left]));
        const QStringList refusals = RefusalsOfProgram(std::move(units));
        EXPECT_FALSE(refusals.isEmpty()) << "nothing the check sees is bound by " << unit;
        if (network) {
            EXPECT_EQ(refusals, QStringList({QStringLiteral("IFileTransfers is bound by no unit"),
                                             QStringLiteral("IMailCheck is bound by no unit"),
                                             QStringLiteral("INetworkHost is bound by no unit"),
                                             QStringLiteral("IProgressTasks is bound by no unit"),
                                             QStringLiteral("ISendQueue is bound by no unit"),
                                             QStringLiteral("TTransferThreadFactory is bound by no unit")}));
        }
    }
}

} // namespace
