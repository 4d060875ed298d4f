// The binding check: the program's units, composed as main() composes them
// and bound to a controller, leave no interface of a built subsystem on
// nothing, on a do-nothing stand-in or on a pass-through. What a later
// capability binds stands in the pending list with that capability; when it
// lands, it binds the interface in its own unit and removes its rows here.
#include "WholeProgramTest.h"
#include "shell/tests/support/ControllerTestSupport.h"

#include "app/mail/CNetworkBindings.h"
#include "app/CProgramBindings.h"
#include "foundation/CBindingSlot.h"
#include "shell/CCommandRouter.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FUiServices.h"

#include <algorithm>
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

// Slots a window binds while it lives, each with the window; the check
// without windows passes them, the running program's check holds them too.
const std::vector<TPending> kWindowSlots = {
    {"IMessageListView", "the message list"},
    {"IMessageWindowOpener", "the message list"},
};

bool BoundByWindow(const TBindingSlotBase& slot)
{
    return std::any_of(kWindowSlots.begin(), kWindowSlots.end(),
                       [&](const TPending& row) { return qstrcmp(row.Interface, slot.Name()) == 0; });
}

// The seams that are on nothing, a stand-in or a pass-through right now.
QStringList UnboundSeams(const TShellServices& services, const TFormUiServices& ui, const TCommandRouter& router)
{
    const std::pair<const char*, bool> seams[] = {
        {"the frame's own menu commands",
         router.CanRun(TMenuCommand::OpenToday)},
        {"the progress window",
         router.CanRun(TMenuCommand::ViewprogressmessagesClick)},
        {"the View Mail on Server window",
         router.CanRun(TMenuCommand::ViewMessagesonServer1Click)},
        {"the options and customise dialogs",
         router.CanRun(TMenuCommand::Programpreferences1Click)},
        {"the frame's calendar commands",
         router.CanRun(TMenuCommand::NewAppointment)},
        {"the contacts view", router.CanRun(TMenuCommand::OpenContacts)},
        {"the tasks view", router.CanRun(TMenuCommand::OpenTasks)},
        {"the calendar view", router.CanRun(TMenuCommand::OpenCalendar)},
        {"the planner view", router.CanRun(TMenuCommand::OpenPlanner)},
        {"the print command that follows the view",
         router.Owner(TMenuCommand::PrintwithPreview1Click) == QLatin1String("print")},
        {"the notes and diaries", router.CanRun(TMenuCommand::NewNote)},
    };
    QStringList unbound = services.AbsentServices();
    for (const TBindingSlotBase* slot : TBindingSlotBase::All())
        if (!slot->Bound() && !BoundByWindow(*slot))
            unbound.append(QLatin1String(slot->Name()));
    for (const TUiServiceSlotEntry& slot : ui.ServiceSlots())
        if (!slot.Bound())
            unbound.append(QLatin1String(slot.Name));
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
    // While bound, `during` runs before the check looks.
    QStringList RefusalsOfProgram(TBindingUnits units, const std::function<void()>& during = {})
    {
        TProgramBindings bindings(std::move(units));
        TFrmMain main(Windows, bindings.Services(), {{QStringLiteral("/nosplash")}, Executable(), StartFolder()});
        bindings.Bind(&main);
        if (during)
            during();
        const QStringList refusals = Refusals(UnboundSeams(bindings.Services(), Windows, main.Commands()));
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

// A slot whose binding is taken out of its unit is named: the check walks
// every slot there is, so a new seam needs no row here.
TEST_F(BindingCheck, AnEmptiedSlotIsRefusedByName)
{
    ASSERT_FALSE(TBindingSlotBase::All().empty());
    for (TBindingSlotBase* slot : TBindingSlotBase::All()) {
        if (BoundByWindow(*slot))
            continue;
        // The units put back what was bound before them as they go.
        const QStringList refusals = RefusalsOfProgram(ProgramBindingUnits(Windows), [slot] { slot->Empty(); });
        EXPECT_TRUE(refusals.contains(QLatin1String(slot->Name()) + QStringLiteral(" is bound by no unit")))
            << slot->Name() << " emptied, refused: " << qPrintable(refusals.join(u'\n'));
    }
}

TEST_F(BindingCheck, EveryBindingIsPutBackWhenTheProgramGoes)
{
    const TShellServices absent;
    const TCommandRouter noRoutes;
    const QStringList before = UnboundSeams(absent, Windows, noRoutes);
    RefusalsOfProgram(ProgramBindingUnits(Windows));
    EXPECT_EQ(UnboundSeams(absent, Windows, noRoutes), before);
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

using RunningProgramBindings = WholeProgramTest;

// With its windows up, the program leaves no slot empty, the windows' own
// included.
TEST_F(RunningProgramBindings, EverySlotIsBound)
{
    RunProgram([this](TFrmMain&, TFrmApp&) {
        for (const TBindingSlotBase* slot : TBindingSlotBase::All())
            EXPECT_TRUE(slot->Bound()) << slot->Name() << " is bound by no unit";
        ASSERT_TRUE(FormUi);
        for (const TUiServiceSlotEntry& slot : FormUi->ServiceSlots())
            EXPECT_TRUE(slot.Bound()) << slot.Name << " is bound by no unit";
    });
}

} // namespace
