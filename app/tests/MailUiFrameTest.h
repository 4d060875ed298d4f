// A frame test with the mail windows' unit bound as main() binds it.
#pragma once
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/CMailUiBindings.h"

#include <functional>
#include <memory>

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

    std::unique_ptr<TMailUiBindings> Bindings;
};
