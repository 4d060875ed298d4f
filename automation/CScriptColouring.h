// The scripts editor's colouring: a class for every character of a script,
// 0 plain text, 1 keyword, 2 comment, 3 string.
#pragma once
#include <QList>
#include <QString>

enum TScriptColourClass : quint8 { sccPlain = 0, sccKeyword = 1, sccComment = 2, sccString = 3 };

// A comment runs from "{" outside a string through the next "}"; a string
// from a double quote outside a comment to the next one (the quotes stay
// plain); a line end ends both. Other characters of a word that is a keyword
// are keyword characters.
QList<quint8> ScriptColourClasses(const QString& text);
