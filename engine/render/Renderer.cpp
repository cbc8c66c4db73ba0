/*
 * Holds a renderer's material: shared by pointer at first, then replaced by a private copy on the
 * first call of material(). Loading or setting a material makes it shared again.
 */
#include "engine/render/Renderer.h"

#include <nlohmann/json.hpp>

Renderer::Renderer() : sharedMat(std::make_shared<Material>()) {}

// A copy shares the original's material, as instances of a template do.
Renderer::Renderer(const Renderer& other)
    : Component(other), sharedMat(other.sharedMat), propertyBlock(other.propertyBlock) {}

void Renderer::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    if (data.contains("material")) {
        sharedMat = Material::FromJson(data["material"]);
        ownsMaterial = false;
    }
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> value) {
    // Null gives a default material instead, since material() and the draw list follow the pointer
    // unchecked.
    sharedMat = value ? std::move(value) : std::make_shared<Material>();
    ownsMaterial = false;
}

Material* Renderer::material() {
    if (!ownsMaterial) {
        sharedMat = std::make_shared<Material>(*sharedMat);
        ownsMaterial = true;
    }
    return sharedMat.get();
}
