#pragma once
// A callable with an identity. Two delegates compare equal when they are bound to
// the same object and member function, or to the same free function; a delegate
// made from a lambda equals only its own copies. Lists of subscribers (the message
// bus, the frame loop) rely on this to remove exactly what was added.

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

namespace detail {
inline std::uint64_t NextLambdaIdentity() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
} // namespace detail

template <class... Args>
class Delegate {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    template <class C>
    Delegate(C* object, void (C::*method)(Args...)) : target(object), function([object, method](Args... args) {
        (object->*method)(std::forward<Args>(args)...);
    }) {
        static_assert(sizeof(method) <= sizeof(Key));
        std::memcpy(key.data(), &method, sizeof(method));
    }

    Delegate(void (*free)(Args...)) : function(free) {
        target = reinterpret_cast<const void*>(free);
    }

    // A lambda or other callable: a new identity shared only by copies.
    template <class F>
    static Delegate FromCallable(F&& callable) {
        Delegate delegate;
        delegate.function = std::function<void(Args...)>(std::forward<F>(callable));
        const std::uint64_t identity = detail::NextLambdaIdentity();
        std::memcpy(delegate.key.data(), &identity, sizeof(identity));
        delegate.target = &LambdaTag;
        return delegate;
    }

    void operator()(Args... args) const {
        if (function) {
            function(std::forward<Args>(args)...);
        }
    }

    explicit operator bool() const { return static_cast<bool>(function); }

    bool operator==(const Delegate& other) const {
        if (!function || !other.function) {
            return !function && !other.function;
        }
        return target == other.target && key == other.key;
    }
    bool operator!=(const Delegate& other) const { return !(*this == other); }

    const void* Target() const { return target; }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    static inline const char LambdaTag = 0;

    const void* target = nullptr;
    Key key{};
    std::function<void(Args...)> function;
};
