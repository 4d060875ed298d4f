// The mail controller as the program binds it: the program's command targets
// once the mail windows' unit is bound, so the tray's commands and the
// program links reach it; nothing after the unit lets go.
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/CMailUiBindings.h"
#include "mail/ui/CMailController.h"
#include "shell/CInternalCommand.h"
#include "shell/forms/FTrayKit.h"
#include "shell/forms/FTrayMenu.h"
#include "shell/tests/forms/FormsTestSupport.h"

class MailControllerBinding : public FrameTest {};

TEST_F(MailControllerBinding, TrayAndLinksReachTheBoundController)
{
    std::unique_ptr<TMailUiBindings> bindings;
    EXPECT_EQ(RunFrame(
                  [&](TFrmMain&, TFrmApp&) {
                      ASSERT_NE(bindings->Controller(), nullptr);
                      EXPECT_EQ(CommandTargets(), bindings->Controller());
                      ASSERT_NE(FormUi->Tray(), nullptr);
                      TTrayMenu* tray = FormUi->Tray()->PopupApp();
                      ASSERT_NE(tray, nullptr);
                      QAction* check = nullptr;
                      for (QAction* action : tray->actions())
                          if (action->text() == u"&Check Mail")
                              check = action;
                      ASSERT_NE(check, nullptr);
                      EXPECT_TRUE(check->isEnabled());

                      Services.Calls.clear();
                      ExecuteInternalCommand(QStringLiteral("menu/checkmail"), {});
                      EXPECT_EQ(Services.Count(QStringLiteral("CheckMail")), 1);
                      check->trigger();
                      EXPECT_EQ(Services.Count(QStringLiteral("CheckMail")), 2);
                  },
                  {},
                  [&](TFormUiServices& ui) {
                      bindings = std::make_unique<TMailUiBindings>(ui);
                      AlsoBind = [&bindings](TFrmMain* main) { bindings->Bind(main); };
                      return std::unique_ptr<IStartupKit>();
                  }),
              0);
    EXPECT_EQ(CommandTargets(), nullptr);
    EXPECT_EQ(bindings->Controller(), nullptr);
    // A link arriving after the unit let go runs nothing.
    Services.Calls.clear();
    ExecuteInternalCommand(QStringLiteral("menu/checkmail"), {});
    EXPECT_TRUE(Services.Calls.isEmpty());
}
