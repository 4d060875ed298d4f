#include "shell/IProgressTasks.h"

namespace {
IProgressTasks* GTasks = nullptr;
}

IProgressTasks* ProgressTasks()
{
    return GTasks;
}

void SetProgressTasks(IProgressTasks* tasks)
{
    GTasks = tasks;
}
