// Text and list routines of the calendar family.
#pragma once
#include "calendar/model/CvdTypes.h"

#include <QStringList>
#include <QVariant>
#include <memory>

QString EscapeAmpersands(const QString& text);
QString StripDots(const QString& text);
// Overlapping occurrences count: "aa" is three times in "aaaa".
int CountSubstring(const QString& sub, const QString& text);
// Text equals one of entries 0..n of array, ASCII case ignored.
bool TextInArray(const QString& text, const QStringList& array, int n);
QString PadZeros(const QString& text, int length);
// The words of a name; a lone punctuation word becomes an empty entry.
// None for an empty text.
std::unique_ptr<QStringList> SplitNameWords(const QString& text);
TFontStyles TextToFontStyle(const QString& text);
QString FontStyleToText(TFontStyles style);
bool IsDigitChar(QChar c);
int SumIntArray(const TvdIntArray& a);
int MaxIntArray(const TvdIntArray& a);
void DistributeEvenly(int total, TvdIntArray& parts, int count);
QString WideCopy(const QString& text, int index, int count);
QVariant VariantIfThen(bool condition, const QVariant& a, const QVariant& b);

// A list entry with its attached object, as the list boxes hold them.
struct TListEntry {
    QString Text;
    void* Object = nullptr;
};
using TListEntries = QList<TListEntry>;

// From the last entry of list to the first: an entry whose text target lacks
// moves to target with its object.
void MoveMissingItems(TListEntries& list, TListEntries& target);
// Moves the selected entries of source that target lacks to target; the
// selected entries that target already had leave source too.
void MoveSelectedItems(TListEntries& source, QList<bool>& selected, TListEntries& target);
