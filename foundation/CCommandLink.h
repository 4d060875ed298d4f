// Links of the program's own pages ("tavocommand:", "tavoaddress:",
// "tavodecrypt:", "tavomessagepart:"). Each carries a token drawn once per
// run, so a link written by a received message can never pass for one of ours.
#pragma once
#include <QString>

// 32 hexadecimal digits from 16 random bytes, the same for the whole run.
QString CommandLinkToken();

// scheme + "@" + token + "/" + text, e.g. MakeCommandLink("tavocommand:", "file/open/x").
QString MakeCommandLink(const QString& scheme, const QString& text);

// The text of a link that MakeCommandLink made with scheme in this run; false
// for any other link.
bool ParseCommandLink(const QString& link, const QString& scheme, QString* text);
