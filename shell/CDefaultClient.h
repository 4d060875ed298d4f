// Makes Sorla the desktop's mail client, news client and opener of message
// files: desktop entries in $XDG_DATA_HOME/applications, made the defaults
// through xdg-mime.
#pragma once
#include <QString>

// "sorla.desktop": Exec the executable, "/m", "%u"; x-scheme-handler/mailto.
bool RegisterDefaultMailer(bool silent);
// "sorla-news.desktop": "/nntp %u"; news and nntp. Failures are always shown.
bool RegisterDefaultNewsReader();
// "sorla-eml.desktop": "/eml %f"; message/rfc822.
bool RegisterEmlAssociation(bool silent);

// Whether the desktop opens mailto addresses with "sorla.desktop".
bool IsDefaultMailer();

// The Exec value for the executable and the given arguments, quoted and
// escaped as desktop entries require.
QString DesktopExecLine(const QString& executable, const QString& arguments);
