/*
 * Looks up identity through the owning object and passes enabling and coroutine work to the
 * current World. Without an owner, lookups fall back to null, a shared empty text or false, while
 * coroutine calls still go to the world.
 */
#include "engine/Component.h"

#include <nlohmann/json.hpp>

#include "engine/World.h"

namespace {
const std::string EmptyText;
}

// A copy starts unowned and has not run any lifecycle hook.
Component::Component(const Component& other) : Object(other), isEnabled(other.isEnabled) {}

Transform* Component::transform() const { return owner != nullptr ? owner->transform() : nullptr; }
const std::string& Component::name() const { return owner != nullptr ? owner->name() : EmptyText; }
const std::string& Component::tag() const { return owner != nullptr ? owner->tag() : EmptyText; }
bool Component::CompareTag(const std::string& value) const { return owner != nullptr && owner->CompareTag(value); }

void Component::SetEnabled(bool value) {
    if (isEnabled == value) {
        return;
    }
    isEnabled = value;
    // The flag has already changed when the world hears of it; unowned components and templates
    // change silently.
    if (owner != nullptr && !owner->IsTemplate()) {
        World::Current().OnComponentEnabledChanged(this, value);
    }
}

bool Component::isActiveAndEnabled() const {
    return isEnabled && !destroyed && owner != nullptr && owner->activeInHierarchy();
}

int Component::StartCoroutine(Routine routine) { return World::Current().StartRoutine(this, std::move(routine)); }
void Component::StopCoroutine(int handle) { World::Current().StopRoutine(handle); }
void Component::StopAllCoroutines() { World::Current().StopRoutines(this); }

void Component::Deserialize(const nlohmann::json& data) {
    // Writes the flag directly, so the world gets no notice of the change.
    if (data.contains("enabled") && data["enabled"].is_boolean()) {
        isEnabled = data["enabled"].get<bool>();
    }
}
