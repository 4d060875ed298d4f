// The windows that take the skin's colours again when the skin or the fonts
// change. Each window adds itself when it is made; it leaves by being
// destroyed. The frame runs them in a fixed order after its own colours.
#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class TSkin;

// The order the windows are re-skinned in.
enum class TSkinnedWindow {
    SideBars,
    NotesPane,
    DiariesPane,
    MonthPane,
    CalendarManager,
    Planner,
    OverviewViewer,
    ProgressWindow,
    Console,
    HelpFly,
    MessageList,
    MessageWindow,
    FolderTree,
    ContactsPane,
    RemoteWindow,
    ScriptHelp,
};

class TSkinnedWindows {
public:
    using TApply = std::function<void(const TSkin& skin)>;

    void Add(TSkinnedWindow kind, QObject* window, TApply apply);
    // Every living window, in order; windows of one kind in the order they came.
    void Apply(const TSkin& skin);
    int Count() const { return int(FEntries.size()); }

private:
    struct TEntry {
        TSkinnedWindow Kind;
        QPointer<QObject> Window;
        TApply Apply;
    };
    void DropGone();

    QList<TEntry> FEntries;
};

// The program's one list.
TSkinnedWindows& SkinnedWindows();
