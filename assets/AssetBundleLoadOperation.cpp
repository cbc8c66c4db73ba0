/*
 * Polls one web request to its end and turns the body into an object for the waiting callbacks.
 * The constructor creates the request, Update advances it, and a good answer goes through Complete
 * and MakeObject. A request error, a wrong status or a body that cannot be decoded ends in Failed,
 * which releases the operation. Once released is set, new callbacks are neither stored nor run.
 */
#include "assets/AssetBundleLoadOperation.h"

#include "assets/AssetBundle.h"
#include "assets/AssetBundleManifest.h"
#include "assets/ByteArrayAsset.h"
#include "engine/Assets.h"
#include "engine/Log.h"

const char* AssetContentTypeName(AssetContentType type) {
    switch (type) {
    case AssetContentType::String: return "string";
    case AssetContentType::Bytes: return "byte array";
    case AssetContentType::AudioClip: return "audio clip";
    case AssetContentType::AssetBundle: return "asset bundle";
    case AssetContentType::AssetBundleManifest: return "bundle manifest";
    }
    return "unknown";
}

AssetBundleLoadOperation::AssetBundleLoadOperation(const std::string& url, AssetContentType contentType,
    ObjectCallBack callBack, FloatCallBack progress, StringCallBack fail)
    : objectType(contentType), progressCallBack(std::move(progress)), assetName(url) {
    if (url.empty()) {
        Log::Error("the url is null" + url);
        // IsDone reports a released operation as done, so the poll drops this one on its next
        // pass.
        released = true;
        return;
    }
    if (callBack) {
        doneCallBack.push_back(std::move(callBack));
    }
    if (fail) {
        failCallBack.push_back(std::move(fail));
    }
    www = std::make_unique<WebRequest>(url);
}

void AssetBundleLoadOperation::CallBackDone(ObjectCallBack callBack) {
    if (!callBack) {
        return;
    }
    // After completion the caller is answered here, because Update will not reach Complete a
    // second time.
    if (downObject) {
        callBack(downObject);
        return;
    }
    if (!released) {
        doneCallBack.push_back(std::move(callBack));
    }
}

void AssetBundleLoadOperation::CallBackFail(StringCallBack fail) {
    if (fail && !released) {
        failCallBack.push_back(std::move(fail));
    }
}

void AssetBundleLoadOperation::Update() {
    if (released || finished || !www) {
        return;
    }
    www->Poll();
    if (www->HasError()) {
        Failed(www->Error());
        return;
    }
    if (progressCallBack) {
        progressCallBack(www->DownloadProgress());
    }
    if (!www->IsDone()) {
        return;
    }

    // Set before any callback runs, so an Update called from inside a callback returns at its
    // first check.
    finished = true;
    // An answer other than 200 is a failure the requester must hear about; left
    // silent, a waiting screen would wait forever.
    if (www->ResponseCode() != 200) {
        Failed("the response status is " + std::to_string(www->ResponseCode()) + " for " + assetName);
        return;
    }
    Complete();
}

void AssetBundleLoadOperation::Complete() {
    std::string decodeError;
    std::shared_ptr<Object> object = MakeObject(decodeError);
    if (!object) {
        Failed(decodeError);
        return;
    }
    // Stored before the callbacks run: a requester that joins from inside one of them gets the
    // object at once, where an entry added to doneCallBack would miss the copy taken below.
    downObject = object;

    // A callback may release this operation or add to it; run the ones there are now.
    const std::vector<ObjectCallBack> callBacks = doneCallBack;
    for (const ObjectCallBack& callBack : callBacks) {
        callBack(object);
    }
}

void AssetBundleLoadOperation::Failed(std::string text) {
    // text is a copy: it may come from the request that Release() drops.
    finished = true;
    // Copied first because Release clears the list. Releasing before the calls makes CanShare
    // false, so a fail callback that asks for the same url again starts a new fetch instead of
    // joining this dead one.
    const std::vector<StringCallBack> fails = failCallBack;
    Release();
    for (const StringCallBack& fail : fails) {
        fail(text);
    }
    Log::Error(text);
}

// The body belongs to the request, so Complete calls this before any callback can release it. Each
// null result comes with a decodeError, which becomes the text the fail callbacks receive.
std::shared_ptr<Object> AssetBundleLoadOperation::MakeObject(std::string& decodeError) {
    const std::vector<std::uint8_t>& body = www->Body();
    switch (objectType) {
    case AssetContentType::String: {
        auto text = std::make_shared<TextAsset>();
        text->name = assetName;
        text->text.assign(body.begin(), body.end());
        return text;
    }
    case AssetContentType::Bytes: {
        auto bytes = std::make_shared<ByteArrayAsset>();
        bytes->name = assetName;
        bytes->bytes = body;
        return bytes;
    }
    case AssetContentType::AudioClip: {
        auto clip = std::make_shared<AudioClip>();
        clip->name = assetName;
        if (!clip->LoadWav(body)) {
            decodeError = "the audio clip could not be decoded" + assetName;
            return nullptr;
        }
        return clip;
    }
    case AssetContentType::AssetBundle: {
        auto bundle = AssetBundle::LoadFromMemory(body, assetName);
        if (!bundle) {
            decodeError = "the asset bundle could not be read" + assetName;
        }
        return bundle;
    }
    case AssetContentType::AssetBundleManifest: {
        auto manifest = AssetBundleManifest::FromText(std::string(body.begin(), body.end()), assetName);
        if (!manifest) {
            decodeError = "the bundle manifest could not be read" + assetName;
        }
        return manifest;
    }
    }
    decodeError = "the content type is not supported" + assetName;
    return nullptr;
}

bool AssetBundleLoadOperation::IsDone() const { return released || finished || !www || www->IsDone(); }

// Ends only the request: the object and the callbacks stay until Release. Without www, Update does
// nothing and IsDone is true.
void AssetBundleLoadOperation::Dispose() {
    if (www) {
        www->Abort();
        www.reset();
    }
}

void AssetBundleLoadOperation::Release() {
    released = true;
    www.reset();
    downObject.reset();
    doneCallBack.clear();
    progressCallBack = nullptr;
    failCallBack.clear();
}
