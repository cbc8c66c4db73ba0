#pragma once
// Hands out UI sprites by atlas and sprite name. Each atlas is loaded once,
// from "Atlas/<atlasName>", and kept for the whole run.

#include <map>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "engine/render/SpriteAtlas.h"

class AtlasManager : public Singleton<AtlasManager> {
    friend class Singleton<AtlasManager>;

public:
    static constexpr const char* AtlasFolder = "Atlas/";

    void Dispose() override { spriteDic.clear(); }

    // The sprite, or nothing with an error line naming the missing atlas or sprite.
    std::shared_ptr<Sprite> LoadSprite(const std::string& atlasName, const std::string& imgName);

    // How many times an atlas was read from the resources.
    int AtlasLoads() const { return atlasLoads; }

private:
    AtlasManager() = default;

    // A missing atlas is remembered as nothing, so it is looked for only once.
    std::map<std::string, std::shared_ptr<SpriteAtlas>> spriteDic;
    int atlasLoads = 0;
};
