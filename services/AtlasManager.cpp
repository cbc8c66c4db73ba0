#include "services/AtlasManager.h"

#include "engine/Log.h"
#include "engine/Resources.h"

std::shared_ptr<Sprite> AtlasManager::LoadSprite(const std::string& atlasName, const std::string& imgName) {
    auto found = spriteDic.find(atlasName);
    if (found == spriteDic.end()) {
        ++atlasLoads;
        found = spriteDic.emplace(atlasName, SpriteAtlas::Load(AtlasFolder + atlasName)).first;
    }
    // A missing or damaged atlas, or a sprite it lacks, is asked for again and
    // again while a screen or the board draws: its line is written once, and the
    // repeats are counted for the end of the run.
    if (!found->second) {
        if (Resources::TellFault("sprite atlas " + atlasName)) {
            Log::Error("the sprite atlas is not exist" + atlasName);
        }
        return nullptr;
    }
    auto sprite = found->second->GetSprite(imgName);
    if (!sprite && Resources::TellFault("sprite " + atlasName + "/" + imgName)) {
        Log::Error("the sprite is not exist" + atlasName + "/" + imgName);
    }
    return sprite;
}
