// Address completion in a free-text box, called from the box's key-up
// handler with the key just released: a combo box separates entries by
// commas, a memo by commas and line breaks.
#pragma once
#include "automation/CAddressCompletion.h"

class QComboBox;
class QPlainTextEdit;
class QWidget;

void CompleteAddressInCombo(QComboBox* combo, int key, const TAddressCompleter& complete = CompleteFromAddressBooks);
void CompleteAddressInMemo(QPlainTextEdit* memo, int key, const TAddressCompleter& complete = CompleteFromAddressBooks);
// Focuses the memo and shows the address books' "Insert Addresses" picker
// for it under the control, without waiting; nothing while no picker is bound.
void ShowAddressPicker(QWidget* owner, QPlainTextEdit* memo, QWidget* control);
