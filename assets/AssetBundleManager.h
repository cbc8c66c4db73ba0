#pragma once
// The one gateway for fetches by URL and for asset bundles.
//
// Fetches: every running operation sits in a poll list that OnUpdaten advances
// once per frame (registered with the frame loop when the manager is created), so
// every callback arrives on the main thread. DownLoadAsset shares one operation
// among all requesters of a URL and counts them; HttpSend and DownLoadRemoteFile
// start a private operation each.
//
// Bundles: zip files in the folder "AssetBundles" of the persistent data folder,
// or, when a bundle is not there, of the streaming-assets folder. The manifest
// "AssetBundles/AssetBundles.manifest.json" names each bundle's dependencies.
// Bundles load synchronously and stay cached for the whole run.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetBundle.h"
#include "assets/AssetBundleLoadOperation.h"
#include "assets/AssetBundleManifest.h"
#include "core/Singleton.h"

class AssetBundleManager : public Singleton<AssetBundleManager> {
    friend class Singleton<AssetBundleManager>;

public:
    using ObjectCallBack = AssetBundleLoadOperation::ObjectCallBack;
    using FloatCallBack = AssetBundleLoadOperation::FloatCallBack;
    using StringCallBack = AssetBundleLoadOperation::StringCallBack;
    using CallBack = std::function<void()>;
    using BundleCallBack = std::function<void(const std::shared_ptr<AssetBundle>&)>;

    static constexpr const char* BundleFolder = "AssetBundles";
    static constexpr const char* ManifestFile = "AssetBundles.manifest.json";
    static constexpr const char* TempFolder = "TempFile";

    void Init() override;

    // Shared, counted fetch of url.
    void DownLoadAsset(const std::string& url, AssetContentType type, ObjectCallBack callBack,
        FloatCallBack progress = nullptr, StringCallBack fail = nullptr);
    // Drops one use of url; the last use releases its operation and registration.
    void DisposeDownAsset(const std::string& url);
    // Drops one use of assetName and returns the uses left (may fall below 0).
    int DecreaseAsset(const std::string& assetName);
    // A private fetch: no registration, no counting.
    void HttpSend(const std::string& url, AssetContentType type, ObjectCallBack callBack,
        FloatCallBack progress = nullptr, StringCallBack fail = nullptr);
    // Fetches url and saves it as "TempFile/<last segment of url>" in the persistent
    // data folder, then runs doneCallBack. A url whose last segment is no plain file
    // name is refused: error line, then fail.
    void DownLoadRemoteFile(const std::string& url, CallBack doneCallBack, FloatCallBack progress = nullptr,
        StringCallBack fail = nullptr);

    // Reads the manifest and fills the dependency map.
    void Initialize();
    // Hands the bundle to callBack before returning, loading it and its dependencies
    // first if needed (the first load reads the manifest when nobody has yet). A
    // bundle that cannot be loaded is logged and callBack does not run.
    void LoadAssetBundle(const std::string& assetName, BundleCallBack callBack);

    // Aborts every running operation; registrations and counts stay.
    void DisposeDownRequest();
    // Releases every registered operation and empties the registry and the poll list.
    void Dispose() override;

    // The per-frame poll.
    void OnUpdaten();

    // The file name DownLoadRemoteFile saves url under, or "" when url has none
    // that is safe: the last path segment, without query or fragment; a url with
    // a ".." segment has none.
    static std::string RemoteFileName(const std::string& url);

    // Inspection, for tools and tests.
    int UseCount(const std::string& url) const;
    bool IsRegistered(const std::string& url) const { return assetDic.count(url) != 0; }
    size_t RunningCount() const { return httpList.size(); }
    bool IsBundleLoaded(const std::string& bundleName) const { return assetBundleDic.count(bundleName) != 0; }
    std::vector<std::string> Dependencies(const std::string& bundleName) const;
    const std::shared_ptr<AssetBundleManifest>& Manifest() const { return assetBundleManifest; }

private:
    AssetBundleManager() = default;

    void Start(const std::shared_ptr<AssetBundleLoadOperation>& operation);
    std::shared_ptr<AssetBundle> LoadBundle(const std::string& bundleName, std::vector<std::string>& loading);
    static std::string LocalBundlePath(const std::string& relativePath);
    static bool SaveRemoteFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes);

    std::vector<std::shared_ptr<AssetBundleLoadOperation>> httpList;
    std::map<std::string, std::shared_ptr<AssetBundleLoadOperation>> assetDic;
    std::map<std::string, std::shared_ptr<AssetBundle>> assetBundleDic;
    std::map<std::string, std::vector<std::string>> dependencieDic;
    std::map<std::string, int> assetUseDic;
    std::shared_ptr<AssetBundleManifest> assetBundleManifest;
    bool manifestTried = false;
};
