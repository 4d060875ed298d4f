// The focus box's slash commands: the list of commands with their keywords,
// the completion of a partly typed keyword and the running of a command.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

enum TFocusCommand : int { fcAbout = 0, fcOpen = 1, fcLaunch = 2, fcWeb = 3, fcRun = 4, fcHelp = 5 };

// "/about/contact" ... "/help", in command-number order.
const QStringList& FocusCommandList();

// The command number of the typed word (one leading "/" dropped, the word cut
// at its first blank), with the missing tail of its keyword appended to text;
// -1 when no command or more than one matches (a bare "/" matches all).
int ExpandFocusCommand(QString& text);

// The address "/web" opens: "http://" in front when it has no "://"; empty
// when its scheme is not one the desktop may open from here.
QString FocusWebAddress(const QString& argument);

// What running a command asks of the program.
struct TFocusCommandHost {
    // The contact's card under the focus box; false when no contact has that text.
    std::function<bool(const QString& text)> ShowContact;
    // Opens a folder by its name or path through the folder tree; false when there is none.
    std::function<bool(const QString& name)> OpenMailbox;
    // One path or address, started without a shell.
    std::function<void(const QString& target)> Launch;
    // An address whose scheme was checked; opened on a thread of its own.
    std::function<void(const QString& address)> OpenWeb;
    // The named script on the selected messages, or once on a new message.
    std::function<void(const QString& script)> RunScript;
    std::function<void()> ShowQuickTip;
};

// True when text (without its "/") was a command that ran.
bool ProcessFocusCommand(const QString& text, const TFocusCommandHost& host);
