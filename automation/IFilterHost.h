// What the filter engine needs of the program around it: the store it files
// into, the scripts, a chance to process events, and the few windows an
// action reaches. The controller's host lives in app/; tests give their own.
#pragma once
#include <QString>

class IMailStore;
class IScriptAddressBooks;
class IScripts;
class TmsMessage;

class IFilterHost {
public:
    virtual ~IFilterHost() = default;
    virtual IMailStore* MailStore() = 0;
    virtual IScripts* Scripts() { return nullptr; }
    virtual bool ScriptsBusy() const { return false; }
    // The mail folder, with a trailing "/": mailbox paths are relative to it.
    virtual QString MailFolder() const = 0;
    virtual QString TempFolder() const = 0;
    // Lets pending events run; the engine calls it at most every 10 ms.
    virtual void KeepAlive() {}
    // Escape was pressed since the last call.
    virtual bool EscapePressed() { return false; }
    // The message window's text ("dialog").
    virtual void ShowDialogText(const QString& text, TmsMessage& message) {}
    // A sound file, or the built-in one when the file is missing.
    virtual void PlaySound(const QString& file) {}
    virtual void PrintMessage(TmsMessage& message) {}
    // A program without arguments, or a document or address for the desktop.
    virtual void Launch(const QString& target) {}
    // The books the "add to address book" action fills without asking; none:
    // it adds nothing.
    virtual IScriptAddressBooks* AddressBooks() { return nullptr; }
    // A line of the program's log of the network jobs.
    virtual void Log(const QString& line) {}
};
