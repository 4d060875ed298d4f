// The windows around the composer as the program opens them: "Configure
// AutoText..." (Tools menu and the composer), "Edit Signatures..." (Tools
// menu, the composer's items), "Print Template..." (File menu) and
// "Templates..." (Tools menu, toolbar), and a message file named on the command
// line or by a later start in the message window's read-only form. One
// auto-text window, one signature editor and one organiser at a time; a
// print-template editor per call.
#pragma once
#include "shell/IComposerCommands.h"

#include <QPointer>

class IComposerService;
class TFormUiServices;
class TFrmAutoComplete;
class TFrmEditSig;
class TFrmMain;
class TFrmTemplates;
class TTextLists;
class TtwTemplate;
class TtwTemplates;
struct TEditSigSettings;

class TComposerTools : public IComposerCommands {
public:
    TComposerTools(TFormUiServices& ui, TTextLists& lists, TtwTemplates& templates, IComposerService& composers);
    ~TComposerTools() override;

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

protected:
    // The open windows close; the commands work only over a controller.
    void SetMain(TFrmMain* main);

private:
    TEditSigSettings EditSigSettings() const;
    void EditTemplateMessage(const TtwTemplate* templ);

    TFormUiServices& FUi;
    TTextLists& FTextLists;
    TtwTemplates& FTemplates;
    IComposerService& FComposers;
    TFrmMain* FMain = nullptr;
    QPointer<TFrmAutoComplete> FAutoText;
    QPointer<TFrmEditSig> FEditSig;
    QPointer<TFrmTemplates> FTemplatesWindow;
};
