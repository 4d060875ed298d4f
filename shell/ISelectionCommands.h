// Moving, copying and deleting the list's selection as the drops on tabs,
// shortcuts and folders start them. The mail controller carries them out
// with the rules of its own commands (links, server folders, attachment
// files, junk training); app/ binds it. Unbound, the controller core's local
// batches do the work.
#pragma once

class TtwMailbox;

class ISelectionCommands {
public:
    virtual ~ISelectionCommands() = default;
    // False when a message could not be moved or copied.
    virtual bool MoveSelected(TtwMailbox* target) = 0;
    virtual bool CopySelected(TtwMailbox* target) = 0;
    // As "Delete Message".
    virtual void DeleteSelected() = 0;
};

// None while unbound.
ISelectionCommands* SelectionCommands();
// Answers the binding it replaced.
ISelectionCommands* SetSelectionCommands(ISelectionCommands* commands);
