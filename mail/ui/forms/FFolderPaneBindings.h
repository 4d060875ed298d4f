// The folder pane's ties to the rest of the program: the frame's views a
// pseudo-folder opens, the filter engine a rename or a contact drop changes,
// the properties dialog, and the frame's folder commands routed to the pane.
#pragma once
#include <QMetaObject>

#include <functional>

class TFilterEngine;
class TFrmApp;
class TFrmMailboxesPane;
class TMailController;

// The pane's logic bound to the frame and the controller's filters; the
// controller's folder commands go to the pane while it exists. The answer
// takes them back when the pane goes: cut it when the controller goes first.
// filters: the program's filter engine, none while there is none.
QMetaObject::Connection BindFolderPane(TFrmMailboxesPane& pane, TFrmApp& frame, TMailController& controller,
                                       std::function<TFilterEngine*()> filters);
