// A frame test of the whole program: every unit main() composes, behind the
// program's start-up kit, bound as main() binds them. A test finds a unit by
// its type.
#pragma once
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/CProgramBindings.h"
#include "platform/CRegistry.h"
#include "shell/forms/FUiServices.h"

#include <functional>
#include <memory>

// The program's units behind its start-up kit: made over the run's UI
// services, and gone before them.
class TProgramKit final : public IStartupKit {
public:
    explicit TProgramKit(TFormUiServices& ui) : Bindings(ProgramBindingUnits(ui)) {}
    void InitApplication(const QString& title) override { Kit().InitApplication(title); }
    void Create(TStartupObject object) override { Kit().Create(object); }
    void ProcessMessages() override { Kit().ProcessMessages(); }
    void HideApplicationWindow() override { Kit().HideApplicationWindow(); }

    TProgramBindings Bindings;

private:
    IStartupKit& Kit() const { return *Bindings.StartupKit(); }
};

class WholeProgramTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // A user who said "don't ask again" to the default-mailer question: it
        // comes after the frame's first paint, inside a road's own steps, and
        // its query of the desktop holds the event loop for seconds on a busy
        // machine.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\Tavo Works Inc\\Sorla\\Mail"), true));
        registry.WriteBool(QStringLiteral("Prompt"), false);
        registry.CloseKey();
    }

    // The whole program with its frame: panes bind their commands as they are made.
    void RunProgram(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        EXPECT_EQ(RunFrame(during, {},
                           [this](TFormUiServices& ui) {
                               // Questions take their console answers on a real
                               // screen too, as offscreen: nobody sits there to
                               // close the first start's setup wizard.
                               ui.ModalPrompts = WindowPrompts;
                               auto kit = std::make_unique<TProgramKit>(ui);
                               FBindings = &kit->Bindings;
                               ProgramServices = &kit->Bindings.Services();
                               AlsoBind = [bindings = &kit->Bindings](TFrmMain* main) { bindings->Bind(main); };
                               return std::unique_ptr<IStartupKit>(std::move(kit));
                           }),
                  0);
        AlsoBind = nullptr;
        ProgramServices = nullptr;
        FBindings = nullptr;
    }

    // The program's unit of that type, while the program runs.
    template <class T>
    T* Unit() const
    {
        if (FBindings)
            for (const auto& unit : FBindings->Units())
                if (auto* found = dynamic_cast<T*>(unit.get()))
                    return found;
        return nullptr;
    }

    // Questions as windows from the start (the setup wizard too), for a
    // road that answers them itself.
    bool WindowPrompts = false;

private:
    TProgramBindings* FBindings = nullptr;
};
