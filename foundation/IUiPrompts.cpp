#include "foundation/IUiPrompts.h"
#include "foundation/CConsolePrompts.h"

namespace {
IUiPrompts*& CurrentPrompts()
{
    static IUiPrompts* prompts = nullptr;
    return prompts;
}
} // namespace

IUiPrompts& UiPrompts()
{
    static TConsolePrompts console;
    IUiPrompts* prompts = CurrentPrompts();
    return prompts ? *prompts : console;
}

void SetUiPrompts(IUiPrompts* prompts) { CurrentPrompts() = prompts; }
