// What InputBox and DialogBox ask of the window that shows them: the list
// markers of a prompt, the request of the simple page, the HTML page
// DialogBox builds and the pairs it gets back.
#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The kinds of list a marker asks for, in the order that decides when a
// prompt holds several.
enum class TListKind { None, Mailboxes, Bool, Accounts, Headers, Var, AddressBooks };

// Removes every list marker from the text; the kind of the last one in the
// order of TListKind.
TListKind TakeListMarkers(QString& text);

struct TInputRequest {
    QString Prompt;
    QString Text;         // the edit text
    QStringList Choices;  // the drop-down list
    bool SelectFirst = false;
};

using TFormPairs = QList<QPair<QString, QString>>;

// One field of a DialogBox form.
struct TDialogField {
    QString Label;
    QString Variable;
    QString Default;
    QStringList Choices;
};

// The page of a DialogBox form: every outside text escaped.
QStringList BuildDialogPage(const QString& text, const QList<TDialogField>& fields);
