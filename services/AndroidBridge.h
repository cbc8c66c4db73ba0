#pragma once
// The game's way into Android classes: find a class, read a static field,
// call methods. Only an Android build installs a bridge; everywhere else
// FindClass finds nothing, as on a device without the class.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class AndroidObject {
public:
    virtual ~AndroidObject() = default;
    // A static field holding an object, or nothing.
    virtual std::unique_ptr<AndroidObject> GetStatic(const std::string& field) = 0;
    // A method with one text argument that returns an object, or nothing.
    virtual std::unique_ptr<AndroidObject> CallObject(const std::string& method, const std::string& argument) = 0;
    virtual void Call(const std::string& method) = 0;
    virtual void Call(const std::string& method, std::int64_t argument) = 0;
};

class AndroidBridge {
public:
    using ClassFinder = std::function<std::unique_ptr<AndroidObject>(const std::string& className)>;

    // The class of that name, or nothing without a bridge.
    static std::unique_ptr<AndroidObject> FindClass(const std::string& className);
    // Installs the platform's finder (an empty one removes it).
    static void Install(ClassFinder finder);
};
