// What a later start of Sorla hands to the running one, and the hand-off
// itself: the first step of the program block.
#pragma once
#include <QString>
#include <QStringList>

// The command text for the arguments (program path not included): "/show",
// "/m " + address, "/eml " + file, the quoted comma list of plain files, ...
// File arguments are made absolute, since the receiver runs elsewhere.
QString BuildInstanceCommand(const QStringList& arguments);

// "/forcestart" or "-forcestart", in any letter case, anywhere.
bool HasForceStart(const QStringList& arguments);

// Claims the single instance (commandLine: the program path, then the
// arguments). When another instance runs and no argument forces a full start, sends it the command text and returns true: the caller
// then ends with status 0, whether or not the other instance answered.
bool HandOffToRunningInstance(const QStringList& commandLine);
