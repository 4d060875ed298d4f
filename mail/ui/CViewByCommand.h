// A main view whose pane its own subsystem makes through a menu command
// (contacts, tasks, planner), asked for from the folder pane: the command
// runs when something routes it; else the bare view shows.
#pragma once
#include <functional>

enum class TMenuCommand;

void ShowViewByCommand(TMenuCommand command, int view, const std::function<void(int view)>& setView);
