#include "foundation/IUiPrompts.h"
#include "foundation/CConsolePrompts.h"
#include "foundation/CBindingSlot.h"

namespace {
// The console answers while the program has bound nothing.
class TUnboundPrompts final : public TConsolePrompts, public TStandIn {};

TBindingSlot<IUiPrompts> GPromptsSlot("IUiPrompts");
} // namespace

IUiPrompts& UiPrompts()
{
    static TUnboundPrompts console;
    IUiPrompts* prompts = GPromptsSlot.Get();
    return prompts ? *prompts : console;
}

IUiPrompts* SetUiPrompts(IUiPrompts* prompts) { return GPromptsSlot.Set(prompts); }
