// Process-wide bindings: what lower layers reach through a setter of their
// own (SetUiPrompts, SetMailStoreHost ...). The program's binding units and
// the tests bind through TScopedBinding and never leave a host behind.
#pragma once
#include <type_traits>
#include <utility>

template <class>
struct TBindingSetter;

// A setter that answers the binding it replaced gets it back.
template <class TValue>
struct TBindingSetter<TValue (*)(TValue)> {
    using Value = TValue;
    static constexpr bool Answers = true;
};

// One that answers nothing is left unbound, as it was before anything bound it.
template <class TArgument>
struct TBindingSetter<void (*)(TArgument)> {
    using Value = std::decay_t<TArgument>;
    static constexpr bool Answers = false;
};

// Binds on construction, restores the previous binding when it goes:
//     TScopedBinding<SetUiPrompts> prompts(&recording);
template <auto Setter>
class TScopedBinding {
public:
    using TValue = typename TBindingSetter<decltype(Setter)>::Value;

    explicit TScopedBinding(TValue value)
    {
        if constexpr (TBindingSetter<decltype(Setter)>::Answers)
            FPrevious = Setter(std::move(value));
        else
            Setter(std::move(value));
    }
    ~TScopedBinding() { Setter(std::move(FPrevious)); }
    TScopedBinding(const TScopedBinding&) = delete;
    TScopedBinding& operator=(const TScopedBinding&) = delete;

private:
    TValue FPrevious{};
};

// Marks what answers while nothing is bound: a host that does nothing, a
// pass-through, defaults. The program's binding check refuses one.
class TStandIn {
public:
    virtual ~TStandIn() = default;
};

template <class T>
bool IsStandIn(const T& bound)
{
    return dynamic_cast<const TStandIn*>(&bound) != nullptr;
}

// Bound to a real implementation: neither null nor a stand-in.
template <class T>
bool IsBound(const T* bound)
{
    return bound && !IsStandIn(*bound);
}
