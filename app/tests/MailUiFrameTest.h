// Frame tests with the mail windows' unit, and with the options unit too,
// bound as main() binds them.
#pragma once
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/mail/CMailUiBindings.h"
#include "app/shell/CSettingsBindings.h"

#include <functional>
#include <memory>

// Runs a frame test with the mail windows' unit in place. The unit is created when the UI services
// exist and bound once there is a main object; the same hook, called with null, destroys it.
// RunFrame has to end with 0.
class MailUiFrameTest : public FrameTest {
protected:
    void RunWithMailUi(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               Bindings = std::make_unique<TMailUiBindings>(ui);
                               // The unit goes with the program, before the UI services it changed.
                               AlsoBind = [this](TFrmMain* main) {
                                   if (main)
                                       Bindings->Bind(main);
                                   else
                                       Bindings.reset();
                               };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    // Empty before the unit is created and again after the run, so tests may use it only inside
    // the callback they pass in.
    std::unique_ptr<TMailUiBindings> Bindings;
};

// Adds the options unit through Run, which takes the place of RunWithMailUi; tests that call the
// inherited method get no options unit.
class MailUiAndOptionsFrameTest : public MailUiFrameTest {
protected:
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               Bindings = std::make_unique<TMailUiBindings>(ui);
                               Options = std::make_unique<TSettingsBindings>(ui);
                               AlsoBind = [this](TFrmMain* main) {
                                   if (!main) {
                                       // Released in the reverse of the binding order: options
                                       // were bound last and go first, while the mail unit is
                                       // still there.
                                       Options.reset();
                                       Bindings.reset();
                                       return;
                                   }
                                   Bindings->Bind(main);
                                   Options->Bind(main);
                               };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    // Lives as long as Bindings does: from the UI services being ready to the null call of
    // AlsoBind.
    std::unique_ptr<TSettingsBindings> Options;
};
