#include "foundation/IUiPrompts.h"
#include "foundation/CConsolePrompts.h"
#include "foundation/CScopedBinding.h"

#include <utility>

namespace {
// The console answers while the program has bound nothing.
class TUnboundPrompts final : public TConsolePrompts, public TStandIn {};

IUiPrompts*& CurrentPrompts()
{
    static IUiPrompts* prompts = nullptr;
    return prompts;
}
} // namespace

IUiPrompts& UiPrompts()
{
    static TUnboundPrompts console;
    IUiPrompts* prompts = CurrentPrompts();
    return prompts ? *prompts : console;
}

IUiPrompts* SetUiPrompts(IUiPrompts* prompts) { return std::exchange(CurrentPrompts(), prompts); }
