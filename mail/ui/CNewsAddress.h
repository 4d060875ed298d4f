// A "news:" address as links, a running instance and the event tick give it:
// "news:group", "news://server/group", "news://user:password@server/group".
#pragma once
#include <QString>

struct TNewsAddress {
    QString Server; // empty: the default news account's
    QString User;
    QString Password;
    QString Group;  // empty: no group, nothing to do
};

// The leading "news:" (any case) and slashes dropped, the rest split at "/"
// (a double-quoted field may hold one): the last field is the group, the
// one before it the server with an optional "user[:password]@".
TNewsAddress ParseNewsAddress(const QString& text);
