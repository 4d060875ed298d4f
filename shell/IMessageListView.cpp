#include "shell/IMessageListView.h"

namespace {
IMessageListView* GView = nullptr;
} // namespace

IMessageListView* MessageListView()
{
    return GView;
}

IMessageListView* SetMessageListView(IMessageListView* view)
{
    IMessageListView* previous = GView;
    GView = view;
    return previous;
}
