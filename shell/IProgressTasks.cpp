#include "shell/IProgressTasks.h"

#include <utility>

namespace {
IProgressTasks* GTasks = nullptr;
}

IProgressTasks* ProgressTasks()
{
    return GTasks;
}

IProgressTasks* SetProgressTasks(IProgressTasks* tasks)
{
    return std::exchange(GTasks, tasks);
}
