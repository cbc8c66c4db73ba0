#pragma once
// Base of the operations that the bundle manager polls once per frame. It can be
// waited on step by step: MoveNext() answers true while the operation runs, and a
// step never yields an item.

#include <cstddef>

class AssetBundleOperation {
public:
    virtual ~AssetBundleOperation() = default;

    // Advances one poll.
    virtual void Update() = 0;
    // Whether the operation may leave the poll list.
    virtual bool IsDone() const = 0;
    // Aborts and drops the web request.
    virtual void Dispose() = 0;
    // Drops the request and every held object and callback.
    virtual void Release() = 0;

    bool MoveNext() const { return !IsDone(); }
    std::nullptr_t Current() const { return nullptr; }
};
