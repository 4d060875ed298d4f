// One iCalendar or vCalendar text as lines of bytes: split into header, items
// (VEVENT and VTODO blocks) and trailer, with property access on the current
// item, items appended from calendar items and read back into them, and the
// whole calendar written with our own header. Exports, invitations, replies
// and imports all go through it.
#pragma once
#include "calendar/model/CICalText.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>

class TvdCustomEvent;

// What an import reports for an appointment it leaves out for want of a start.
QString NoStartReport(const QString& subject);
// "yyyymmdd" of the day.
QString ICalDate(TDateTime day);
// The exclusive end day of an all-day item: the day after its last.
TDateTime AllDayEnd(const TvdCustomEvent& item);

class TtwVCalendar {
public:
    // exportUTC: the [Calendar] ExportUTC setting, restored by Clear.
    // zoneOffset: the caller's extra shift of every date-time, in days.
    explicit TtwVCalendar(bool exportUTC = true, double zoneOffset = 0);

    void Clear();
    void ResetItem();
    // Copies the lines and parses them; a null list changes nothing.
    void LoadFromStrings(const QByteArrayList* strings, const QString& ownAddress);
    // The text split at CR LF, LF or a lone CR, then LoadFromStrings.
    void LoadFromText(const QByteArray& text, const QString& ownAddress);
    void Parse();
    // Selects the next item; false (and the current item kept) when there is none.
    bool NextItem();

    // Line index of the n-th (from 1) line of a property of the current item,
    // 0 when there is none. "BLOCK:PROP" searches inside a sub-block; without
    // one, lines of sub-blocks (an alarm's DESCRIPTION) are not the item's.
    int FindPropertyLine(const QString& name, int n) const;
    // Unfolded, decoded and unescaped; raw gives the whole line (name and
    // parameters too). With a filter that the parameters do not hold: " ".
    QString GetProperty(const QString& name, int n = 1, bool raw = false, const QString& filter = {}) const;
    // Every non-empty value of the property; occurrences whose parameters do
    // not hold filter are passed over.
    void GetPropertyValues(const QString& name, QStringList& list, bool raw = false, const QString& filter = {}) const;
    // Appends one escaped and folded property to the current item; an empty value writes nothing.
    void SetProperty(const QString& name, const QString& value, const QString& params = {});
    // SetProperty for a value that is no text (a rule, a date): written unescaped.
    void SetValueProperty(const QString& name, const QString& value, const QString& params = {});
    // Removes every occurrence with its continuation lines.
    void DeleteProperty(const QString& name);

    // One date or date-time value as written: its wall-clock time, the zone
    // named by TZID, and whether it is a date or a UTC time.
    struct TWhen {
        TDateTime Wall = 0;
        QString Zone;
        bool Date = false;
        bool Utc = false;
    };
    // Every value of the property in the current item, comma lists split; a
    // period gives its start; unreadable values are left out.
    QList<TWhen> DateValues(const QString& name) const;
    // Whether the current item can be stored at a date: a task always, an
    // appointment when it has a readable DTSTART.
    bool HasStart() const;
    // The local time of a value (a date: its midnight).
    TDateTime LocalOf(const TWhen& when);
    // Selects the item whose BEGIN line is at line; false when none begins there.
    bool SelectItemAt(int line);
    // Puts a block of lines (a VTIMEZONE) before the items.
    void AddLeadingBlock(const QByteArrayList& lines);
    void AddAttendees(const QString& name, const QString& addressText, const QString& extraParams);

    // Appends the item as a VEVENT or VTODO; its number.
    int AddEvent(const TvdCustomEvent& item);
    // Fills the item from the current item.
    void ReadEvent(TvdCustomEvent& item);
    // The attendees as "Name <address>" joined with ", ".
    QString AttendeesText() const;

    // Appends our header, the item lines and the trailer line; a null list changes nothing.
    void SaveToStrings(QByteArrayList* strings) const;
    // SaveToStrings as one text of CR LF ended lines.
    QByteArray SaveToText() const;

    QByteArrayList Lines;
    QByteArrayList Header;
    QByteArrayList Trailer;
    bool IsTask = false;
    int ItemIndex = -1;
    int ItemStart = 0;
    int ItemEnd = 0;
    QString UID;
    QString Method;
    QString AttendeeParams;
    QString OwnAddress;
    bool RsvpRequested = false;
    bool ExportUTC = true;
    double ZoneOffset = 0;
    QString ProdID;

private:
    // Lines first..last (inclusive) of the current item or one of its blocks.
    struct TRange {
        int First = 0;
        int Last = -1;
    };
    // One property as read from its lines.
    struct TPropertyText {
        QByteArray Params;
        QByteArrayList Pieces;
        bool QuotedPrintable = false;
        int LastLine = 0;
    };

    bool ItemRange(TRange& range) const;
    // The search range and bare property name of a "BLOCK:PROP" name.
    bool SearchRange(const QString& name, TRange& range, QByteArray& property) const;
    bool HeadHasName(int line, int last, QByteArrayView name) const;
    // Line indexes of up to max occurrences of the property in the current item.
    QList<int> PropertyLines(const QString& name, int max, QByteArray* property = nullptr) const;
    TPropertyText ReadPropertyAt(int line, qsizetype nameLength, bool raw) const;
    // The first occurrence of the property; false when there is none.
    bool ReadProperty(const QString& name, TPropertyText& text) const;
    QString ValueOf(const TPropertyText& text) const;
    int LastContinuableLine() const;
    int FindItemEnd(int start) const;
    void InsertLine(int at, const QByteArray& line);
    void InsertProperty(const QByteArray& line);
    void NoteRsvp();
    void DefineZones();

    void AddDates(const TvdCustomEvent& item);
    void AddAlarm(const TvdCustomEvent& item);
    void ReadDates(TvdCustomEvent& item);
    void ReadAlarm(TvdCustomEvent& item);
    TDateTime ReadDateTime(const char* name, bool* dateOnly);

    bool FExportUTCSetting = true;
    TICalZones FZones;
};
