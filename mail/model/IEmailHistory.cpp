#include "mail/model/IEmailHistory.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<IEmailHistory> GEmailHistorySlot("IEmailHistory");
}

IEmailHistory* EmailHistory() { return GEmailHistorySlot.Get(); }

IEmailHistory* SetEmailHistory(IEmailHistory* history) { return GEmailHistorySlot.Set(history); }
