// The windows around the composer as the program opens them: "Configure
// AutoText..." (Tools menu and the composer), "Edit Signatures..." (Tools
// menu, the composer's items), "Print Template..." (File menu) and
// "Templates..." (Tools menu, toolbar), and a message file named on the command
// line or by a later start in the message window's read-only form. One
// auto-text window, one signature editor and one organiser at a time; a
// print-template editor per call.
#pragma once
#include "app/IBindingUnit.h"
#include "foundation/CScopedBinding.h"
#include "compose/forms/FComposerToolsRoutes.h"
#include "shell/IComposerCommands.h"

#include <QPointer>
#include <optional>

class TComposeBindings;
class TFormUiServices;
class TFrmAutoComplete;
class TFrmEditSig;
class TFrmTemplates;
class TtwTemplate;
struct TEditSigSettings;

class TComposerToolsBindings final : public IBindingUnit, public IComposerCommands {
public:
    TComposerToolsBindings(TFormUiServices& ui, TComposeBindings& compose) : FUi(ui), FCompose(compose) {}
    ~TComposerToolsBindings() override;

    void Bind(TFrmMain* main) override;

    void MessageBodyAutoComplete1Click() override;
    void AutoTextChanged() override;
    void EditSignature(const QString& name) override;
    void EditPrintTemplate() override;
    void EditTemplates() override;
    void InitTemplates() override;
    void OpenFileMessage(const QString& fileName) override;

    // The open windows, for the program's tests.
    TFrmAutoComplete* AutoTextWindow() const;
    TFrmEditSig* SignatureWindow() const;
    TFrmTemplates* TemplatesWindow() const;

private:
    void Unbind();
    TEditSigSettings EditSigSettings() const;
    void EditTemplateMessage(const TtwTemplate* templ);

    TFormUiServices& FUi;
    TComposeBindings& FCompose;
    TFrmMain* FMain = nullptr;
    QPointer<TFrmAutoComplete> FAutoText;
    QPointer<TFrmEditSig> FEditSig;
    QPointer<TFrmTemplates> FTemplatesWindow;
    std::optional<TScopedBinding<SetComposerCommands>> FBinding;
    std::optional<TComposerToolsRoutes> FRoutes;
};
