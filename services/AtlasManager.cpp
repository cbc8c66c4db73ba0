#include "services/AtlasManager.h"

#include "engine/Log.h"

std::shared_ptr<Sprite> AtlasManager::LoadSprite(const std::string& atlasName, const std::string& imgName) {
    auto found = spriteDic.find(atlasName);
    if (found == spriteDic.end()) {
        ++atlasLoads;
        found = spriteDic.emplace(atlasName, SpriteAtlas::Load(AtlasFolder + atlasName)).first;
    }
    if (!found->second) {
        Log::Error("the sprite atlas is not exist" + atlasName);
        return nullptr;
    }
    auto sprite = found->second->GetSprite(imgName);
    if (!sprite) {
        Log::Error("the sprite is not exist" + atlasName + "/" + imgName);
    }
    return sprite;
}
