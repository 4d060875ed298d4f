// The address-book statements. They check their form, then hand the values
// to the program's address books; a run without books changes nothing and
// reads empty results.
#include "automation/CScriptArgs.h"
#include "automation/CScriptErrors.h"
#include "automation/FParser.h"
#include "shell/IScriptAddressBooks.h"
#include "foundation/CCommaText.h"

using namespace ScriptArgs;

namespace {

QString Text(const QByteArray& value) { return QString::fromUtf8(value); }

// A value of several lines (a CR before its last two characters) stands for
// the fields of one line, written as comma text.
QString RawAddressLine(const QByteArray& value)
{
    // The test asks whether text follows the first line break. "Ann\r\n" has 5 bytes with the CR
    // at 3, and 3 is not below 5 - 2, so it counts as one line and passes through unchanged, its
    // line end included. In "Ann\r\nBob" (8 bytes) the CR at 3 lies below 6, so the value is split
    // into fields.
    const qsizetype cr = value.indexOf('\r');
    if (cr < 0 || cr >= value.size() - 2)
        return Text(value);
    QStringList fields;
    for (const QByteArray& line : Lines(value))
        fields.append(Text(line));
    // Comma text keeps the field borders within one line, so a field that holds a comma itself
    // does not fall apart into two.
    return ListToCommaText(fields);
}

} // namespace

// Token 0 is the keyword, so the parameters start at index 1, and the count check has to come
// before the at() calls. The values are worked out inside the branch: without address books
// neither parameter is evaluated.
void TFrmParser::AddAddress(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "AddAddress needs 2 parameters");
    if (IScriptAddressBooks* books = FHost.AddressBooks())
        books->AddAddress(Text(GetValue(tokens.at(1))), Text(GetValue(tokens.at(2))));
}

// Only the second value goes through RawAddressLine, so a script may pass the raw line ready made
// or as one field per line. The first value is passed on as plain text.
void TFrmParser::AddRawAddress(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "AddRawAddress needs 2 parameters");
    if (IScriptAddressBooks* books = FHost.AddressBooks())
        books->AddRawAddress(Text(GetValue(tokens.at(1))), RawAddressLine(GetValue(tokens.at(2))));
}

// The variable is written with or without books, so it never keeps an older result. The two values
// are read before the write, which lets the target variable also serve as a parameter.
void TFrmParser::GetRawAddress(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 3, "GetRawAddress needs 3 parameters");
    const int v = Target(tokens, '$', "First parameter for GetRawAddress has to be a string variable ($var)");
    const IScriptAddressBooks* books = FHost.AddressBooks();
    Variables.VarValues[v] =
        books ? books->GetRawAddress(Text(GetValue(tokens.at(2))), Text(GetValue(tokens.at(3)))).toUtf8() : QByteArray();
}

void TFrmParser::GetAddressField(const QByteArrayList& tokens, int&)
{
    // Four tokens are the keyword, the variable and two values. There is no upper limit: tokens
    // past index 5 are ignored.
    if (tokens.size() < 4)
        Fail("GetAddressField needs at least 3 parameters");
    const int v = Target(tokens, '$', "First parameter for GetAddressField has to be a string variable ($var)");
    // Gives a null string for a parameter the script left out, so the two trailing ones may be
    // missing without at() running past the end of the list.
    const auto optional = [&](int i) { return i < tokens.size() ? Text(GetValue(tokens.at(i))) : QString(); };
    const IScriptAddressBooks* books = FHost.AddressBooks();
    Variables.VarValues[v] = books ? books->GetAddressField(optional(2), optional(3), optional(4), optional(5)).toUtf8()
                                   : QByteArray();
}

void TFrmParser::IsAddressPresent(const QByteArrayList& tokens, int&)
{
    NeedRange(tokens, 2, 3, "IsAddressPresent needs 2 or 3 parameters");
    const int v = Target(tokens, '&', "First parameter for IsAddressPresent has to be a boolean variable (&var)");
    // Stays unset when the script names no third parameter. That differs from an empty third
    // parameter, which arrives as a set but empty string.
    std::optional<QString> book;
    if (tokens.size() == 4)
        book = Text(GetValue(tokens.at(3)));
    const IScriptAddressBooks* books = FHost.AddressBooks();
    // Script booleans are the texts "1" and "0"; a run without books answers "0".
    Variables.VarValues[v] = books && books->IsAddressPresent(Text(GetValue(tokens.at(2))), book) ? "1" : "0";
}

void TFrmParser::RemoveAddress(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "RemoveAddress needs 2 parameters");
    if (IScriptAddressBooks* books = FHost.AddressBooks())
        books->RemoveAddress(Text(GetValue(tokens.at(1))), Text(GetValue(tokens.at(2))));
}

void TFrmParser::CreateGroup(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "CreateGroup needs 2 parameters");
    if (IScriptAddressBooks* books = FHost.AddressBooks())
        books->CreateGroup(Text(GetValue(tokens.at(1))), Text(GetValue(tokens.at(2))));
}

void TFrmParser::DeleteGroup(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "DeleteGroup needs 2 parameters");
    if (IScriptAddressBooks* books = FHost.AddressBooks())
        books->DeleteGroup(Text(GetValue(tokens.at(1))), Text(GetValue(tokens.at(2))));
}

void TFrmParser::AddToGroup(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 3, "AddToGroup needs 3 parameters");
    if (IScriptAddressBooks* books = FHost.AddressBooks())
        books->AddToGroup(Text(GetValue(tokens.at(1))), Text(GetValue(tokens.at(2))), Text(GetValue(tokens.at(3))));
}

void TFrmParser::RemoveFromGroup(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 3, "RemoveFromGroup needs 3 parameters");
    if (IScriptAddressBooks* books = FHost.AddressBooks())
        books->RemoveFromGroup(Text(GetValue(tokens.at(1))), Text(GetValue(tokens.at(2))),
                               Text(GetValue(tokens.at(3))));
}

// The names are gathered first and stored as one text with a name per line, so an empty answer or
// a run without books overwrites the variable too.
void TFrmParser::GroupList(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 3, "GroupList needs 3 parameters");
    const int v = Target(tokens, '$', "First parameter for GroupList has to be a string variable ($var)");
    const IScriptAddressBooks* books = FHost.AddressBooks();
    QByteArrayList lines;
    if (books)
        for (const QString& name : books->GroupList(Text(GetValue(tokens.at(2))), Text(GetValue(tokens.at(3)))))
            lines.append(name.toUtf8());
    Variables.VarValues[v] = JoinLines(lines);
}
