// The program with the mail windows', automation and frame-command units
// bound as main() binds them, for the road tests of the automation windows.
#pragma once
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/automation/CAutomationBindings.h"
#include "app/compose/CComposeBindings.h"
#include "app/contacts/CContactsBindings.h"
#include "app/shell/CFrameCommandBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "app/shell/CPrintBindings.h"
#include "app/shell/CWindowBindings.h"

#include <functional>
#include <memory>

class AutomationProgramTest : public FrameTest {
protected:
    // withUi runs on the window services first; OnUnbound after the units went.
    void RunProgram(const std::function<void(TFrmMain&, TFrmApp&)>& during,
                    const std::function<void(TFormUiServices&)>& withUi = {})
    {
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               if (withUi)
                                   withUi(ui);
                               if (WithWindows)
                                   Windows = std::make_unique<TWindowBindings>(ui, [] { return false; });
                               if (WithContacts)
                                   Contacts = std::make_unique<TContactsBindings>(&ui);
                               if (WithCompose)
                                   Compose = std::make_unique<TComposeBindings>(&ui);
                               BindServices = [this](TShellServices& s) {
                                   if (WithAutomationServices)
                                       Automation->AddServices(s);
                                   if (Contacts)
                                       Contacts->AddServices(s);
                                   if (Compose)
                                       Compose->AddServices(s);
                               };
                               MailUi = std::make_unique<TMailUiBindings>(ui);
                               Automation = std::make_unique<TAutomationBindings>(ui);
                               if (Contacts)
                                   Automation->UseAddressBooks(Contacts->Books);
                               Commands = std::make_unique<TFrameCommandBindings>(ui, *Automation);
                               if (WithPrinting) {
                                   Print = std::make_unique<TPrintBindings>(ui, nullptr, nullptr);
                                   Automation->UsePrinting(*Print);
                               }
                               AlsoBind = [this](TFrmMain* main) {
                                   if (main) {
                                       if (Windows)
                                           Windows->Bind(main);
                                       if (Contacts)
                                           Contacts->Bind(main);
                                       if (Compose)
                                           Compose->Bind(main);
                                       MailUi->Bind(main);
                                       Automation->Bind(main);
                                       Commands->Bind(main);
                                       if (Print)
                                           Print->Bind(main);
                                       return;
                                   }
                                   Print.reset();
                                   Commands.reset();
                                   // As the program: the mail windows let go of the junk service the automation owns first.
                                   MailUi.reset();
                                   Automation.reset();
                                   Compose.reset();
                                   Contacts.reset();
                                   if (Windows)
                                       Windows->Bind(nullptr);
                                   if (OnUnbound)
                                       OnUnbound();
                               };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    // The windows' unit too (the help window, the frame's helpers), bound first.
    bool WithWindows = false;
    std::unique_ptr<TWindowBindings> Windows;
    // The address books' unit too, bound before the others.
    bool WithContacts = false;
    std::unique_ptr<TContactsBindings> Contacts;
    // The composer's unit too, bound after the address books.
    bool WithCompose = false;
    std::unique_ptr<TComposeBindings> Compose;
    std::function<void()> OnUnbound;
    std::unique_ptr<TMailUiBindings> MailUi;
    std::unique_ptr<TAutomationBindings> Automation;
    std::unique_ptr<TFrameCommandBindings> Commands;
    // The controller's filters, junk mail and events are the automation
    // unit's own, as main() has them: the filters read the junk word lists.
    bool WithAutomationServices = false;
    // The print unit too, bound after the others.
    bool WithPrinting = false;
    std::unique_ptr<TPrintBindings> Print;
};
