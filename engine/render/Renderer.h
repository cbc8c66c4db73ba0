#pragma once
// Base of everything drawn: a material shared with other renderers until this
// one asks for its own copy, and a per-renderer block of values set on top of
// it. Headless runs keep the data; the window renderer draws from it.
//
// Prefab keys: "material": { see Material.h }, "enabled": bool.

#include <memory>

#include "engine/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"

class Renderer : public Component {
public:
    Renderer();
    Renderer(const Renderer& other);

    bool IsBehaviour() const override { return false; }
    void Deserialize(const nlohmann::json& data) override;

    const std::shared_ptr<Material>& sharedMaterial() const { return sharedMat; }
    void SetSharedMaterial(std::shared_ptr<Material> value);
    // This renderer's own copy, made on first use, so that changing it leaves
    // the other renderers of the template alone.
    Material* material();

    // The renderer keeps a copy; an empty block removes the overrides.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock = block; }
    // Copies the renderer's values into block (an empty block when none are set).
    void GetPropertyBlock(MaterialPropertyBlock& block) const { block = propertyBlock; }
    bool HasPropertyBlock() const { return !propertyBlock.isEmpty(); }
    const MaterialPropertyBlock& PropertyBlock() const { return propertyBlock; }

private:
    std::shared_ptr<Material> sharedMat;
    bool ownsMaterial = false;
    MaterialPropertyBlock propertyBlock;
};
