/*
 * Keeps the message list's binding in one file-local slot; with no fallback object, callers must
 * test for null.
 */
#include "shell/IMessageListView.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<IMessageListView> GMessageListViewSlot("IMessageListView");
}

IMessageListView* MessageListView() { return GMessageListViewSlot.Get(); }

IMessageListView* SetMessageListView(IMessageListView* view) { return GMessageListViewSlot.Set(view); }
