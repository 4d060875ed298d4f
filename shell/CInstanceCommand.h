// What a later start of Sorla hands to the running one.
#pragma once
#include <QString>
#include <QStringList>

// The command text for the arguments (program path not included): "/show",
// "/m " + address, "/eml " + file, the quoted comma list of plain files, ...
// File arguments are made absolute, since the receiver runs elsewhere.
QString BuildInstanceCommand(const QStringList& arguments);
