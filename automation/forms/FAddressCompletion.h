// Address completion in a free-text box, called from the box's key-up
// handler with the key just released: a combo box separates entries by
// commas, a memo by commas and line breaks.
#pragma once
#include "automation/CAddressCompletion.h"

class QComboBox;
class QPlainTextEdit;

void CompleteAddressInCombo(QComboBox* combo, int key, const TAddressCompleter& complete = CompleteFromAddressBooks);
void CompleteAddressInMemo(QPlainTextEdit* memo, int key, const TAddressCompleter& complete = CompleteFromAddressBooks);
