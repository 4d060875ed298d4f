// The e-mail console's rows without the window: the New Mail list's entries
// grouped by account or by folder, the texts and looks of the rows, and the
// arithmetic of its transparency and of its roll-in and roll-out.
#pragma once
#include "foundation/FtwColors.h"

#include <QHash>
#include <QList>
#include <QRect>
#include <QString>

class TIndexItem;
class TtwAccounts;
class TtwMailbox;

constexpr int kConsoleAccountImage = 16;
constexpr int kConsoleFolderImage = 0;
constexpr int kConsoleMessageImage = 4;

// One group row and the message rows under it.
struct TConsoleGroup {
    // The account's name (account summary) or the folder (folder summary; none: "Unknown").
    QString Account;
    TtwMailbox* Folder = nullptr;
    QString Caption;
    QString Hint;
    int Image = kConsoleFolderImage;
    QList<TIndexItem*> Items;
};

class TConsoleTree {
public:
    QList<TConsoleGroup> Groups;
    bool AccountSummary = false;

    void ClearTree();
    // Adds the entry under its group (made when missing); the group's index,
    // or -1 when the entry gets no row (deleted, or its account is gone or
    // keeps out of the console).
    int AddItemToIndex(TIndexItem* item, const TtwAccounts* accounts);
    // Removes the entry's row, or its whole group when that holds at most
    // one row; false when it had no row.
    bool OnItemDeleted(const TIndexItem* item);
    // The group holding the entry; -1 none.
    int GroupOf(const TIndexItem* item) const;
    int MessageCount() const;

private:
    int FindGroup(const QString& account, const TtwMailbox* folder) const;
};

// --- row texts ---
QString ConsoleMessageText(const TIndexItem& item);
QString ConsoleGroupText(const QString& caption, int children);
// The folder the New Mail entry links to; none when unknown.
TtwMailbox* ConsoleFolderOf(const TIndexItem& item);

// --- transparency ---
// The "Transparency" item a stored percentage selects: its tens (0 for "None").
int TransparencyItemOfSetting(int percent);
// The window's blend value for an item's percentage; 255 when opaque.
int BlendOfTransparency(int percent);

// --- roll effect ---
struct TRollStep {
    // The window's region in this step (right and bottom edges outside it);
    // empty for the empty region.
    QRect Region;
    bool Rounded = false;
    // The roll is over (in: full window; out: closes).
    bool Done = false;
    int NextTag = 0;
};
// One tick of the roll timer: a positive tag rolls in, a negative one out.
TRollStep RollStep(int width, int height, int tag);
