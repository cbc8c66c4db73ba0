#include "engine/Object.h"

#include <atomic>

int NextInstanceId() {
    static std::atomic<int> next{1};
    return next++;
}

Object::Object() : instanceId(NextInstanceId()) {}

// A copy is a new object: it never shares the original's id.
Object::Object(const Object&) : instanceId(NextInstanceId()) {}

Object& Object::operator=(const Object&) { return *this; }
