/*
 * Hands out the bound task registry as a pointer, which callers must check before adding rows.
 */
#include "shell/IProgressTasks.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<IProgressTasks> GProgressTasksSlot("IProgressTasks");
}

IProgressTasks* ProgressTasks() { return GProgressTasksSlot.Get(); }

IProgressTasks* SetProgressTasks(IProgressTasks* tasks) { return GProgressTasksSlot.Set(tasks); }
