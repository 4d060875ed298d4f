// A process-wide seam: the one binding of an interface that lower layers
// reach and app/ binds. Every slot enters itself in one list, so the
// program's binding check sees a new seam without being told of it.
#pragma once
#include "foundation/CScopedBinding.h"

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

class TBindingSlotBase {
public:
    explicit TBindingSlotBase(const char* name);
    virtual ~TBindingSlotBase();
    TBindingSlotBase(const TBindingSlotBase&) = delete;
    TBindingSlotBase& operator=(const TBindingSlotBase&) = delete;

    // The interface's name, as the binding check reports it.
    const char* Name() const { return FName; }
    // Bound to a real implementation: neither empty nor a stand-in.
    virtual bool Bound() const = 0;
    // Empties the slot; whoever bound it still puts back its predecessor.
    virtual void Empty() = 0;

    // Every slot the program holds, in the order they were made.
    static const std::vector<TBindingSlotBase*>& All();

private:
    const char* FName;
};

// An interface pointer; read from workers too, so the binding is atomic.
template <class T>
class TBindingSlot final : public TBindingSlotBase {
public:
    using TBindingSlotBase::TBindingSlotBase;

    T* Get() const { return FBound.load(); }
    // Answers the binding it replaced.
    T* Set(T* value) { return FBound.exchange(value); }
    bool Bound() const override { return IsBound(Get()); }
    void Empty() override { Set(nullptr); }

private:
    std::atomic<T*> FBound{nullptr};
};

// A factory or callback bound as a function.
template <class TSignature>
class TBindingSlot<std::function<TSignature>> final : public TBindingSlotBase {
public:
    using TValue = std::function<TSignature>;
    using TBindingSlotBase::TBindingSlotBase;

    const TValue& Get() const { return FBound; }
    TValue Set(TValue value) { return std::exchange(FBound, std::move(value)); }
    bool Bound() const override { return bool(FBound); }
    void Empty() override { FBound = nullptr; }

private:
    TValue FBound;
};
