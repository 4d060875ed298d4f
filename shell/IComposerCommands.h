// The controller's commands that open the windows around the composer: the
// auto-text window, the signature and print-template editors, the template
// organiser and the read-only window of a message file. The composer's unit in
// app/ implements them over its windows; the frame's menus reach them through
// the switchboard and the compose window through this service.
#pragma once
#include <QString>

class IComposerCommands {
public:
    virtual ~IComposerCommands() = default;

    // The auto-text window, made when none is open.
    virtual void MessageBodyAutoComplete1Click() = 0;
    // A shortcut was added from a composer's body: auto-text completion goes
    // on, the shortcut lists are reloaded and an open auto-text window shows
    // the new entry.
    virtual void AutoTextChanged() = 0;
    // The signature editor on the name; empty: the default account's signature.
    virtual void EditSignature(const QString& name) = 0;
    // A new print-template editor, modal.
    virtual void EditPrintTemplate() = 0;
    // The template organiser, made when none is open.
    virtual void EditTemplates() = 0;
    // The template menus follow the collection after a change to it.
    virtual void InitTemplates() = 0;
    // A message file in a read-only message window; nothing for a missing file.
    virtual void OpenFileMessage(const QString& fileName) = 0;
};

// The bound commands, or null.
IComposerCommands* ComposerCommands();
IComposerCommands* SetComposerCommands(IComposerCommands* commands);
