/*
 * Places loaded prefabs under a parent, runs scale and value tweens, draws random index arrays,
 * walks transform trees, writes developer dumps and passes save text through one shared cipher.
 * The loaders with a parent share Place, which resets the copy's name and local transform before a
 * loader adds its own step. Tween callbacks are captured by value because they run after the call
 * that started them has returned. Failures in the file dumps go to the log and are not returned to
 * the caller.
 */
#include "core/GameTools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "engine/Random.h"
#include "engine/Language.h"
#include "engine/Screen.h"
#include "engine/platform/Paths.h"
#include "engine/platform/TextCipher.h"
#include "core/Common.h"
#include "core/MessageManager.h"
#include "core/PanelOpener.h"
#include "engine/render/FrameCapture.h"
#include "engine/tween/Tweens.h"

// Null passes straight through, so a loader can hand over a failed load unchecked. The parent is
// set before scale and position, so both resets are relative to the new parent.
GameObject* GameTools::Place(GameObject* copy, Transform* parent) {
    if (copy == nullptr) {
        return nullptr;
    }
    copy->SetName(RemoveName(copy->name()));
    copy->transform()->SetParent(parent, false);
    copy->transform()->SetLocalScale(glm::vec3(1.0f));
    copy->transform()->SetLocalPosition(glm::vec3(0.0f));
    return copy;
}

GameObject* GameTools::ResourceLoad(const std::string& path, Transform* parent) {
    GameObject* copy = Place(ResourceLoad<GameObject>(path), parent);
    if (copy != nullptr) {
        // GLM's quaternion constructor takes w first, so this is the identity rotation, not a turn
        // about x.
        copy->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    return copy;
}

GameObject* GameTools::ResourceLoadPanel(const std::string& path, Transform* parent) {
    GameObject* copy = Place(ResourceLoad<GameObject>(path), parent);
    if (copy != nullptr) {
        // The cast fails for a plain Transform; such an object keeps its size and is still
        // returned.
        if (auto* rect = dynamic_cast<RectTransform*>(copy->transform())) {
            rect->SetSizeDelta(glm::vec2(0.0f));
        }
    }
    return copy;
}

GameObject* GameTools::ResourceLoadPanel(const std::string& path, GameObject* parentObj) {
    return ResourceLoadPanel(path, parentObj != nullptr ? parentObj->transform() : nullptr);
}

GameObject* GameTools::ResourceLoadRect(const std::string& path, Transform* parent) {
    return Place(ResourceLoad<GameObject>(path), parent);
}

// Searching from the end leaves earlier brackets alone: "Box (2)(Clone)" becomes "Box (2)". The
// erase stops at the end of the string if fewer than 7 characters follow.
std::string GameTools::RemoveName(const std::string& name) {
    const auto open = name.rfind('(');
    if (open == std::string::npos) {
        // Not a copy's name: nothing to strip.
        return name;
    }
    std::string result = name;
    result.erase(open, 7);
    return result;
}

// Without an anchor nothing is played and callBack is not called, so a caller must not rely on it
// to continue. The scale is set to 0 before the tween is made, so the panel grows from nothing
// whatever scale it had.
void GameTools::PlayOpenTweener(RectTransform* anchorTrans, const CallBack& callBack, Ease ease) {
    if (anchorTrans == nullptr) {
        return;
    }
    anchorTrans->SetLocalScale(glm::vec3(0.0f));
    Tweens::DOScale(anchorTrans, 1.0f, Common::OpenPanelTime)->SetEase(ease)->OnComplete([callBack] {
        if (callBack) {
            callBack();
        }
    });
}

void GameTools::PlayCloseTweener(RectTransform* anchorTrans, const CallBack& callBack) {
    if (anchorTrans == nullptr) {
        return;
    }
    anchorTrans->SetLocalScale(glm::vec3(1.0f));
    Tweens::DOScale(anchorTrans, 0.0f, Common::ClosePanelTime)->OnComplete([callBack] {
        if (callBack) {
            callBack();
        }
    });
}

// Either callback may be empty. The tween is not returned, so a caller has no handle here to stop
// the timer early, and whatever the callbacks capture must live until it ends.
void GameTools::RegisterTimer(float time, float start, float end, std::function<void()> completeCallBack,
                              std::function<void(float)> updateCallBack) {
    auto tween = Tweens::Value(start, end, time, [updateCallBack](float value) {
        if (updateCallBack) {
            updateCallBack(value);
        }
    });
    tween->OnComplete([completeCallBack] {
        if (completeCallBack) {
            completeCallBack();
        }
    });
}

// Returns start to start + length - 1 in random order; a length of zero or less gives an empty
// array. The shuffle runs from the back: each pass swaps a random slot of the first k into place k
// - 1, which later passes leave alone. The drawn index must stay below k.
std::vector<int> GameTools::GetRandomArr(int start, int length) {
    std::vector<int> result(static_cast<size_t>(std::max(0, length)));
    for (size_t i = 0; i < result.size(); ++i) {
        result[i] = start + static_cast<int>(i);
    }
    for (int k = static_cast<int>(result.size()); k >= 1; --k) {
        const int r = Random::Range(0, k);
        std::swap(result[static_cast<size_t>(r)], result[static_cast<size_t>(k - 1)]);
    }
    return result;
}

// Draws length different values from start up to but not including end. Asking for more than the
// range holds logs an error and returns the whole range shuffled.
std::vector<int> GameTools::GetRandomArr(int start, int end, int length) {
    const int n = std::max(0, end - start);
    if (length > n) {
        Log::Error("cannot draw " + std::to_string(length) + " different values from " + std::to_string(n) +
                   "; drawing " + std::to_string(n));
        length = n;
    }
    std::vector<int> pool(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        pool[static_cast<size_t>(i)] = start + i;
    }
    std::vector<int> result(static_cast<size_t>(std::max(0, length)));
    for (int j = 0; j < length; ++j) {
        const int r = Random::Range(0, n - j);
        result[static_cast<size_t>(j)] = pool[static_cast<size_t>(r)];
        // The drawn value moves behind the part still open to drawing, so it cannot come up again.
        // With 5, 6, 7, 8 in the pool and r = 1, 6 is taken and the pool becomes 5, 8, 7, 6; the
        // next draw covers only the first three.
        std::swap(pool[static_cast<size_t>(r)], pool[static_cast<size_t>(n - j - 1)]);
    }
    return result;
}

void GameTools::SetChildLayer(GameObject* obj, int layer) {
    if (obj != nullptr) {
        SetChildLayer(obj->transform(), layer);
    }
}

// Sets the layer on the object itself and, by recursion, on its whole subtree.
void GameTools::SetChildLayer(Transform* trans, int layer) {
    if (trans == nullptr) {
        return;
    }
    trans->gameObject()->SetLayer(layer);
    for (Transform* child : trans->children()) {
        SetChildLayer(child, layer);
    }
}

void GameTools::ClearAllChild(Transform* parentTrans) {
    if (parentTrans == nullptr) {
        return;
    }
    const auto& children = parentTrans->children();
    // The list is the parent's own, not a copy; going from the last child down keeps the remaining
    // indexes valid even if an entry leaves it.
    for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i) {
        World::Current().Destroy(children[static_cast<size_t>(i)]->gameObject(), 0.3f);
    }
}

void GameTools::ClearAllChild(GameObject* parentObj) {
    if (parentObj != nullptr) {
        ClearAllChild(parentObj->transform());
    }
}

// The loop ends only because each destroyed child leaves the parent at once; a delayed destroy
// here would spin for ever.
void GameTools::ClearAllChildImmediate(Transform* parentTrans) {
    if (parentTrans == nullptr) {
        return;
    }
    while (parentTrans->childCount() > 0) {
        World::Current().DestroyImmediate(parentTrans->GetChild(parentTrans->childCount() - 1)->gameObject());
    }
}

void GameTools::SaveAudioClip(const AudioClip& audioClip) {
    // As many values as the clip has samples; interleaved channels stay as they are.
    const std::vector<float>& samples = audioClip.Samples();
    const size_t count = std::min(static_cast<size_t>(audioClip.samples()), samples.size());
    std::string bytes;
    bytes.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // Scales to 16 bits and cuts the fraction: 0.5 gives 16383, written low byte first as FF
        // 3F. The unsigned copy keeps the bit pattern of negative values for the shift below.
        const auto value = static_cast<std::int16_t>(std::trunc(samples[i] * 32767.0f));
        const auto raw = static_cast<std::uint16_t>(value);
        bytes.push_back(static_cast<char>(raw & 0xFF));
        bytes.push_back(static_cast<char>(raw >> 8));
    }
    const std::string path = Paths::DataPath() + "/1.bytes";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file || !file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        Log::Error("cannot write the sample dump " + path);
    }
}

// A sprite as wide as its texture gets the shared texture itself, so writing to the result changes
// the original. Otherwise the sprite's rectangle is copied into a new texture: with its corner at
// (64, 32), pixel (0, 0) comes from (64, 32).
std::shared_ptr<Texture2D> GameTools::TextureFromSprite(const Sprite& sprite) {
    if (!sprite.texture) {
        return nullptr;
    }
    if (static_cast<int>(sprite.rect.width) == sprite.texture->width()) {
        return sprite.texture;
    }
    const int w = static_cast<int>(sprite.rect.width);
    const int h = static_cast<int>(sprite.rect.height);
    auto texture = std::make_shared<Texture2D>(w, h);
    const int x0 = static_cast<int>(sprite.rect.x);
    const int y0 = static_cast<int>(sprite.rect.y);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            texture->SetPixel(x, y, sprite.texture->GetPixel(x0 + x, y0 + y));
        }
    }
    return texture;
}

Routine GameTools::CaptureScreen(Rect rect) {
    // The pixels can be read only once the frame has been drawn, so the routine waits for its end
    // first.
    co_await WaitForEndOfFrame();
    Texture2D texture(static_cast<int>(rect.width), static_cast<int>(rect.height), Texture2D::Format::RGB24);
    if (!FrameCapture::ReadPixels(rect, texture)) {
        Log::Error("there is no drawn frame to capture (headless run)");
        co_return;
    }
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof(stamp), "%Y_%m_%d_%H_%M_%S", &local);
    const std::string path = Paths::DataPath() + "/" + stamp + ".png";
    const std::vector<std::uint8_t> png = texture.EncodeToPNG();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file || !file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))) {
        Log::Error("cannot write the screen capture " + path);
        co_return;
    }
    Log::Info("screen capture written to " + path);
    // The player learns where it went: the data folder, with the home folder written "~".
    std::string shown = path;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. Only the displayed text is shortened; the file keeps its full path.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0' && shown.rfind(home, 0) == 0) {
        shown = "~" + shown.substr(std::strlen(home));
    }
    // The panel opens first because a broadcast is delivered at once and not kept: whoever
    // subscribes during opening would miss an earlier one.
    PanelOpener::Open(PanelType::TipPanel);
    MessageManager::BroadMessage<std::string>("OnHandleTipMessage",
                                              Language::TranslateFormat("Screenshot saved: {0}", {shown}));
}

// The size of a string literal counts its closing zero, hence the + 1: 8 characters measure 9.
static_assert(sizeof(GAME_SAVE_KEY) == TextCipher::KeySize + 1, "the save key must be 8 characters");
static_assert(sizeof(GAME_SAVE_IV) == TextCipher::KeySize + 1, "the save vector must be 8 characters");

namespace {
// Built on the first call and then shared, so encrypting and decrypting use the same key and
// vector.
const TextCipher& SaveTextCipher() {
    static const TextCipher cipher(Common::StrKey, Common::StrIV);
    return cipher;
}
} // namespace

std::string GameTools::Encrypt(const std::string& str) { return SaveTextCipher().Encrypt(str); }
std::string GameTools::Decrypt(const std::string& str) { return SaveTextCipher().Decrypt(str); }
bool GameTools::TryDecrypt(const std::string& str, std::string& text, std::string& error) {
    return SaveTextCipher().TryDecrypt(str, text, error);
}
