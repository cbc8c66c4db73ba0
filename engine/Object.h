#pragma once
// Base of everything that lives in the world: game objects, components and
// assets. Every object gets an instance id that is unique for the whole run.

#include <string>

class Object {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object() = default;

    int GetInstanceID() const { return instanceId; }

private:
    int instanceId;
};

int NextInstanceId();
