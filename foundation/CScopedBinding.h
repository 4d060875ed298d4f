// Process-wide bindings: what lower layers reach through a setter of their
// own (SetUiPrompts, SetMailStoreHost ...). Each setter answers the binding it
// replaced, so a scope can put it back: the program's binding units and the
// tests bind through TScopedBinding and never leave a host behind.
#pragma once
#include <type_traits>
#include <utility>

template <class>
struct TBindingSetter;

template <class TValue>
struct TBindingSetter<TValue (*)(TValue)> {
    using Value = TValue;
};

// Binds on construction, restores the previous binding when it goes:
//     TScopedBinding<SetUiPrompts> prompts(&recording);
template <auto Setter>
class TScopedBinding {
public:
    using TValue = typename TBindingSetter<decltype(Setter)>::Value;

    explicit TScopedBinding(TValue value) : FPrevious(Setter(std::move(value))) {}
    ~TScopedBinding() { Setter(std::move(FPrevious)); }
    TScopedBinding(const TScopedBinding&) = delete;
    TScopedBinding& operator=(const TScopedBinding&) = delete;

private:
    TValue FPrevious;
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
    // A class without virtuals (a plain table) has no stand-in.
    if constexpr (std::is_polymorphic_v<T>)
        return dynamic_cast<const TStandIn*>(&bound) != nullptr;
    else
        return false;
}

// Bound to a real implementation: neither null nor a stand-in.
template <class T>
bool IsBound(const T* bound)
{
    return bound && !IsStandIn(*bound);
}
