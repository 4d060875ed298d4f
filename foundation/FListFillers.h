// The fixed choices that every list and combo box of the program offers in the
// same order. Localised items go through the program's translation context.
#pragma once
#include <QString>
#include <QStringList>

void FillSenderListNames(QStringList& list);
void FillHeaderNames(QStringList& list);
void FillFilterFields(QStringList& list);
void FillDateRanges(QStringList& list);
void FillNumberSteps(QStringList& list);
void FillFilterActions(QStringList& list);
void FillCharsetNames(QStringList& list);
void FillPriorityNames(QStringList& list);
void FillEventKinds(QStringList& list);
void FillEventActions(QStringList& list);
void FillFilterSetCaptions(QStringList& list);

// Folder listings.
// Names without extension of the script files (".tav") in the scripts folder.
void FillScriptNames(QStringList& list, const QString& scriptsFolder);
// Appends the names of the files in folder matching mask.
void FillFileList(QStringList& list, const QString& folder, const QString& mask);
// Appends the names without extension of the ".txt", ".htm" and ".html" files
// (any case) of the signatures folder.
void FillSignatureNames(QStringList& list, const QString& signaturesFolder);
// "<default user>" and the profile folders of the users folder.
void FillUserNames(QStringList& list, const QString& usersFolder);
// The skin folders that hold a "default.ini", except "default.tavosys"; the
// list stays as it was when the skins folder is missing.
void FillSkinNames(QStringList& list, const QString& skinsFolder);
