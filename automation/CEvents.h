// The user's automation events: what triggers one (a time, the start, a new
// message ...), what it does, and the list kept in "events.ini", one comma
// line of 26 fields per event.
#pragma once
#include "foundation/CDateTime.h"
#include "shell/IEvents.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

using TEventAction = TEventActionKind;
using TEventKind = TEventTrigger;
inline constexpr int kEventKindCount = 17;
inline constexpr int kEventLineFields = 26;
// The system's button-face colour as the settings files store it.
inline constexpr qint32 kButtonFaceColour = -16777201;

// Values of an event line that nothing here uses; they go back as they came.
struct TEventCarried {
    QString Text0, Text10, Text15, Text17, Text24, Text25;
    QStringList Lines5;
    qint32 Colour = kButtonFaceColour;
    bool Flag4 = false, Flag14 = false, Flag16 = false;
    QStringList List18;
    TDateTime Date19 = 0, Date22 = 0;
    qint32 Number23 = 0;
    // Copied with the event, never saved.
    qint32 Unsaved1 = 0, Unsaved2 = 0;
};

class TtwEvent {
public:
    // Next run one hour after now.
    explicit TtwEvent(TDateTime now = DateTimeUtil::Now()) : NextRun(now + 1.0 / 24) {}

    TEventAction Action = eaRunFilterList;
    // Several lines are joined by "\n".
    QString Target;
    bool Enabled = true;
    bool Fired = false; // never saved
    quint8 IntervalUnit = 1;
    qint32 IntervalCount = 5;
    bool Repeating = false;
    TEventKind Kind = TEventKind::OnTime;
    QString Folder;
    bool IncludeSubfolders = false;
    TDateTime LastRun = 0;
    TDateTime NextRun = 0;
    TEventCarried Carried;
    // The event that cannot come due was reported; never saved.
    bool NoStepLogged = false;

    void Clear(TDateTime now = DateTimeUtil::Now());
    void Assign(const TtwEvent& source) { *this = source; }
    QString SaveToLine() const;
    void LoadFromLine(const QString& line);

    int GetKindCode() const { return EventKindCode(Kind); }
    void SetKindCode(int code);
    void SetKindByName(const QString& text);

    // The due test of a timed event (see CEvents.cpp); changes LastRun,
    // NextRun and Fired when it answers true.
    bool IsDue(TDateTime now);
    // A repeating event that never comes due: its step is not positive.
    bool HasNoStep() const;
};

QString EventActionCaption(const TtwEvent& event);
QString EventIntervalText(const TtwEvent& event);
// The name of a kind, "OnTime" ... "OnBounceEdit".
QString EventKindName(TEventKind kind);

class TtwEvents {
public:
    explicit TtwEvents(const QString& fileName = QString());

    QString FileName;
    // True right after a load or a successful save.
    bool InSync = true;
    // Told once of each event that can never come due.
    std::function<void(const QString&)> OnLog;

    int Count() const { return int(FItems.size()); }
    TtwEvent* Items(int index) const { return FItems.at(size_t(index)).get(); }
    int IndexOf(const TtwEvent* event) const;

    // Empty when the file is missing; false then.
    bool LoadFromFile();
    // Through a temporary copy; a failure keeps InSync false and says why.
    bool SaveToFile(QString* error = nullptr);
    void Clear();
    void Assign(const TtwEvents* source);
    TtwEvent* Add(std::unique_ptr<TtwEvent> event);
    void Delete(TtwEvent* event);
    void RemoveFired();
    // The list's due test; a change to the event marks the list changed.
    bool IsDue(int index, TDateTime now);

private:
    std::vector<std::unique_ptr<TtwEvent>> FItems;
};
