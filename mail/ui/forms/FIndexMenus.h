// The message list's menus that are built from settings: the marks menus
// (marking and the mark filter) and the sort menu.
#pragma once
#include <functional>

class QMenu;
struct TMarksSettings;

// Mode 1: the mark filter ("All", no shortcuts); any other mode: marking
// ("&Clear mark", Alt+0 to Alt+8). choose gets the entry's mark.
void InitMarks(QMenu& menu, int mode, const TMarksSettings& marks, const std::function<void(int mark)>& choose,
               const std::function<void()>& modify);

// The sort entries with their keys, the one of currentKey checked, then
// "Ascending" and "Descending".
void InitSortMenu(QMenu& menu, int currentKey, bool ascending, const std::function<void(int key)>& sortBy,
                  const std::function<void(bool ascending)>& direction);
