// The script language's help pages, made from the keyword table when the
// program is built: the start page, the index of keywords and the reference
// with an anchor per keyword (its parameters, what it does, its messages).
#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TFrmParser;

struct TKeywordHelp {
    QString Keyword; // lower case, the anchor
    QString Name;
    QString Parameters;
    QString Description;
    QStringList Messages;
};

namespace ScriptHelp {

// Every keyword in the table's order with its entry of the keyword texts;
// a keyword without one is named by itself.
QList<TKeywordHelp> ReadKeywordHelp();
// The texts the interpreter gives for the keyword written with none to three
// and with twelve parameters that are no variables.
QStringList FormMessages(TFrmParser& parser, const QString& keyword);
// The pages as file name and text.
QList<QPair<QString, QString>> MakePages(const QList<TKeywordHelp>& keywords);

} // namespace ScriptHelp
