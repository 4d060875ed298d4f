// What the folder properties dialog shows and stores: one folder's view
// settings, its column codes and its password, read from the folder (and the
// folder whose settings it follows) and written back. The dialog
// (forms/FMailProp.h) only shows these values.
#pragma once
#include <QString>
#include <functional>

class TtwMailbox;

struct TMailPropValues {
    bool CustomParent = false;
    bool Favourite = false;
    bool DontNotify = false;
    bool CustomSort = false;
    bool CustomThreading = false;
    bool ThreadingOn = false;
    bool PreviewCustom = false;
    bool PreviewShow = true;
    bool IndexNarrowCustom = false;
    bool IndexNarrow = false;
    bool CustomColumns = false;
    // The codes of the checked column boxes ("1" Subject … "e" Priority).
    QString Columns;
    bool Protect = false;
    QString Password;
    QString Verify;
    // A protected folder whose password was not given: nothing can be saved.
    bool Locked = false;
};

class TMailProperties {
public:
    // The column boxes' codes in the order a save walks them.
    static constexpr char kColumnSaveOrder[] = "dabe1234c56789";
    // What a locked dialog shows in both password edits.
    static constexpr char kLockedPassword[] = "RsjwVff...";

    // askPassword asks for the folder's password with the caption and
    // answers whether it was the right one.
    static TMailPropValues Load(TtwMailbox& mailbox, const QString& defaultColOrder,
                                const std::function<bool(const QString& caption)>& askPassword);
    // Why the values cannot be saved as they are (the dialog stays open);
    // empty when they can.
    static QString Refusal(const TMailPropValues& values);
    // The folder's settings from the values, saved; sortCol and sortCol2 are
    // the list's current sort columns. warning: what the user is told
    // (passwords that differ), empty when nothing.
    static bool Save(TtwMailbox& mailbox, TMailPropValues values, int sortCol, int sortCol2, QString* warning);
    // The column string the save stores: the owner's, each code added at the
    // end when checked and missing, removed when unchecked.
    static QString MergeColumns(const QString& start, const QString& checked);
};
