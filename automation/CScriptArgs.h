// The checks every statement makes on its tokens, and the line form of a
// value: lines split at CR LF, LF or CR and written back with CR LF after each.
#pragma once
#include <QByteArray>
#include <QByteArrayList>

namespace ScriptArgs {

// Raises text unless the statement has exactly count parameters.
void NeedCount(const QByteArrayList& tokens, int count, const char* text);
// Raises text unless the statement has from lowest to highest parameters.
void NeedRange(const QByteArrayList& tokens, int lowest, int highest, const char* text);
// Raises text unless the token begins with the sigil.
void NeedSigil(const QByteArray& token, char sigil, const char* text);

QByteArrayList Lines(const QByteArray& text);
QByteArray JoinLines(const QByteArrayList& lines);

// A parameter read as an integer; fallback when it is none.
int IntegerOr(const QByteArray& text, int fallback, bool* ok = nullptr);

} // namespace ScriptArgs
