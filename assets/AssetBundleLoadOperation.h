#pragma once
// One fetch by URL: a web request and what to do with its answer. The content
// kind decides what the completion callbacks receive:
//   String              a TextAsset holding the body as text
//   Bytes               a ByteArrayAsset holding the raw body
//   AudioClip           an AudioClip decoded from the body (WAV)
//   AssetBundle         an AssetBundle read from the body (zip)
//   AssetBundleManifest an AssetBundleManifest read from the body (JSON)
// Callbacks only run from Update(), which the bundle manager calls in its
// per-frame poll, so they always arrive on the main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetBundleOperation.h"
#include "assets/WebRequest.h"
#include "engine/Object.h"

enum class AssetContentType { String, Bytes, AudioClip, AssetBundle, AssetBundleManifest };

const char* AssetContentTypeName(AssetContentType type);

class AssetBundleLoadOperation : public AssetBundleOperation {
public:
    using ObjectCallBack = std::function<void(const std::shared_ptr<Object>&)>;
    using FloatCallBack = std::function<void(float)>;
    using StringCallBack = std::function<void(const std::string&)>;

    // Starts the request at once. An empty url writes "the url is null" and makes
    // no request; no callback of such an operation ever runs.
    AssetBundleLoadOperation(const std::string& url, AssetContentType contentType, ObjectCallBack callBack,
        FloatCallBack progress, StringCallBack fail);

    // Runs callBack at once when the object is already here, otherwise adds it to
    // the completion callbacks.
    void CallBackDone(ObjectCallBack callBack);
    // A later requester of a shared fetch hears of its failure too.
    void CallBackFail(StringCallBack fail);
    // Not yet handed over by the poll (a local file may already be read by then),
    // or handed over and still holding its object: a new requester can share it.
    bool CanShare() const { return !released && (downObject || (www && !finished)); }

    void Update() override;
    bool IsDone() const override;
    void Dispose() override;
    void Release() override;

    AssetContentType ObjectType() const { return objectType; }

private:
    void Complete();
    void Failed(std::string text);
    std::shared_ptr<Object> MakeObject(std::string& decodeError);

    std::unique_ptr<WebRequest> www;
    std::shared_ptr<Object> downObject;
    AssetContentType objectType;
    std::vector<ObjectCallBack> doneCallBack;
    FloatCallBack progressCallBack;
    std::vector<StringCallBack> failCallBack;
    std::string assetName;
    bool finished = false;
    bool released = false;
};
