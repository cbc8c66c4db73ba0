/*
 * Runs fetches by URL from a per-frame poll and loads asset bundles from local folders. A fetch
 * enters httpList through Start and leaves it once OnUpdaten finds it done. DownLoadAsset also
 * registers it in assetDic and counts its uses in assetUseDic, so later requesters can join while
 * it is shareable. DownLoadRemoteFile goes through HttpSend and saves the body from its completion
 * callback. Bundle loading is separate and synchronous: Initialize fills the dependency map, and
 * LoadBundle recurses through it and caches its results in assetBundleDic.
 */
#include "assets/AssetBundleManager.h"

#include <algorithm>
#include <filesystem>

#include "assets/ByteArrayAsset.h"
#include "core/AppConstant.h"
#include "core/MonoUpdateManager.h"
#include "engine/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SafeFiles.h"

namespace fs = std::filesystem;

namespace {

// Measured in bytes, as std::string counts them; RemoteFileName refuses a longer last segment.
constexpr size_t MaxFileNameLength = 255;

} // namespace

void AssetBundleManager::Init() {
    MonoUpdateManager::RegisterUpdate(Delegate<>(this, &AssetBundleManager::OnUpdaten));
}

// --- fetches ---------------------------------------------------------------------

void AssetBundleManager::Start(const std::shared_ptr<AssetBundleLoadOperation>& operation) {
    httpList.push_back(operation);
}

void AssetBundleManager::DownLoadAsset(const std::string& url, AssetContentType type, ObjectCallBack callBack,
    FloatCallBack progress, StringCallBack fail) {
    // Each call takes one use, whether it joins a fetch or starts one.
    ++assetUseDic[url];

    const auto found = assetDic.find(url);
    if (found != assetDic.end() && found->second->CanShare()) {
        if (found->second->ObjectType() == type) {
            // The fetch keeps only the progress callback it was built with, so the one passed by a
            // joining requester is not used. CallBackDone may run callBack before this method
            // returns, if the object is already here.
            found->second->CallBackFail(std::move(fail));
            found->second->CallBackDone(std::move(callBack));
            return;
        }
        // The same address asked for as another kind of content: a fetch of its own,
        // so that nobody receives an object of the wrong kind.
        HttpSend(url, type, std::move(callBack), std::move(progress), std::move(fail));
        return;
    }

    // Nothing registered, or an operation that has ended and holds nothing any
    // more: start again, so that the requester is answered.
    auto operation =
        std::make_shared<AssetBundleLoadOperation>(url, type, std::move(callBack), std::move(progress), std::move(fail));
    Start(operation);
    // This may replace an ended operation of the same url. When that happens inside a callback,
    // the copy of the list in OnUpdaten still keeps the old operation alive until the pass is
    // over.
    assetDic[url] = operation;
}

void AssetBundleManager::DisposeDownAsset(const std::string& url) {
    // With two uses, the first call leaves 1 and returns; the second leaves 0 and goes on to
    // release. The released operation may still sit in httpList, where the next poll finds it done
    // and removes it.
    if (DecreaseAsset(url) > 0) {
        return;
    }
    const auto found = assetDic.find(url);
    if (found != assetDic.end()) {
        found->second->Release();
        assetDic.erase(found);
    }
}

int AssetBundleManager::DecreaseAsset(const std::string& assetName) { return --assetUseDic[assetName]; }

int AssetBundleManager::UseCount(const std::string& url) const {
    const auto found = assetUseDic.find(url);
    return found == assetUseDic.end() ? 0 : found->second;
}

void AssetBundleManager::HttpSend(const std::string& url, AssetContentType type, ObjectCallBack callBack,
    FloatCallBack progress, StringCallBack fail) {
    Start(std::make_shared<AssetBundleLoadOperation>(url, type, std::move(callBack), std::move(progress),
        std::move(fail)));
}

std::string AssetBundleManager::RemoteFileName(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const auto scheme = path.find("://");
    if (scheme != std::string::npos) {
        // Skip the host: "http://host" names no file.
        const auto pathStart = path.find('/', scheme + 3);
        path = pathStart == std::string::npos ? std::string() : path.substr(pathStart);
    }

    std::string segment;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Checked for each segment, not just the last one, so "/a/../b.png" is refused although
        // "b.png" alone would pass.
        if (segment == "..") {
            return "";
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }

    // The segment is empty when the path ends in a slash, as in "/a/", or when the url has no path
    // at all.
    if (segment.empty() || segment == "." || segment.size() > MaxFileNameLength) {
        return "";
    }
    for (const char c : segment) {
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            return "";
        }
    }
    return segment;
}

bool AssetBundleManager::SaveRemoteFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    const fs::path folder = fs::path(Paths::PersistentDataPath()) / TempFolder;
    std::string error;
    if (!SafeFiles::MakeOwnFolder(folder.string(), error)) {
        Log::Error("the temp folder cannot be used: " + error);
        return false;
    }

    const fs::path target = folder / fileName;
    // Joining an absolute name would replace the folder, and a name with a slash would lead below
    // it; either way the parent differs from folder. Names from RemoteFileName contain no slash,
    // so this guards the method against other callers.
    if (target.parent_path() != folder) {
        Log::Error("the remote file name is not safe" + fileName);
        return false;
    }
    std::error_code statusError;
    // symlink_status looks at the link itself, where status would follow it and hide it from the
    // check below. A target that does not exist yet is neither a folder nor a link and passes both
    // checks.
    const fs::file_status status = fs::symlink_status(target, statusError);
    if (fs::is_directory(status)) {
        Log::Error("the remote file name is taken by a folder" + target.string());
        return false;
    }
    if (fs::is_symlink(status)) {
        Log::Error("the remote file is not written: " + target.string() + " is a symbolic link");
        return false;
    }

    // Written beside the target and moved over it, so an old file is replaced
    // whole or not at all, and a link planted at either name is never written through.
    const fs::path partial = folder / ("." + fileName + ".download");
    const std::string content(bytes.begin(), bytes.end());
    if (!SafeFiles::WriteReplacing(target.string(), partial.string(), content, error)) {
        Log::Error("the remote file cannot be written " + target.string() + ": " + error);
        return false;
    }
    return true;
}

void AssetBundleManager::DownLoadRemoteFile(const std::string& url, CallBack doneCallBack, FloatCallBack progress,
    StringCallBack fail) {
    const std::string fileName = RemoteFileName(url);
    if (fileName.empty()) {
        const std::string text = "the remote file name is not safe" + url;
        Log::Error(text);
        if (fail) {
            fail(text);
        }
        return;
    }

    // The lambda keeps its own copy of fail, because the original is moved into HttpSend below.
    // The operation calls fail when the fetch goes wrong; this copy covers a fetch that worked but
    // whose body could not be saved. doneCallBack therefore runs only once the file is in place.
    auto onDone = [fileName, doneCallBack = std::move(doneCallBack), fail](const std::shared_ptr<Object>& object) {
        const auto body = std::dynamic_pointer_cast<ByteArrayAsset>(object);
        if (!body || !SaveRemoteFile(fileName, body->bytes)) {
            if (fail) {
                fail("the remote file cannot be saved" + fileName);
            }
            return;
        }
        if (doneCallBack) {
            doneCallBack();
        }
    };
    HttpSend(url, AssetContentType::Bytes, std::move(onDone), std::move(progress), std::move(fail));
}

void AssetBundleManager::OnUpdaten() {
    if (httpList.empty()) {
        return;
    }

    // Callbacks may start new fetches or abort running ones; this pass polls the
    // operations it started with.
    const std::vector<std::shared_ptr<AssetBundleLoadOperation>> polled = httpList;
    // Raw pointers are enough here: polled holds a reference to each of these operations until the
    // method returns, so no address can be reused by a new operation in the meantime.
    std::vector<const AssetBundleLoadOperation*> removeStack;
    for (const auto& operation : polled) {
        operation->Update();
        if (operation->IsDone()) {
            operation->Dispose();
            removeStack.push_back(operation.get());
        }
    }

    // Walks backwards so that an erase does not shift the entries still to be visited. The live
    // list is searched again because callbacks may have changed it; fetches they started are not
    // in removeStack and get their first poll in the next pass.
    for (size_t i = httpList.size(); i-- > 0;) {
        if (std::find(removeStack.begin(), removeStack.end(), httpList[i].get()) != removeStack.end()) {
            // This copy keeps the operation valid for Release after its list entry is gone.
            const auto operation = httpList[i];
            httpList.erase(httpList.begin() + static_cast<std::ptrdiff_t>(i));
            operation->Release();
        }
    }
}

void AssetBundleManager::DisposeDownRequest() {
    for (size_t i = httpList.size(); i-- > 0;) {
        // No callback runs for these fetches. A registered one stays in assetDic without a
        // request, so CanShare is false unless it already holds an object, and the next
        // DownLoadAsset for its url starts afresh.
        httpList[i]->Dispose();
    }
    httpList.clear();
}

void AssetBundleManager::Dispose() {
    // Releasing first clears the callbacks and requests of the registered operations;
    // DisposeDownRequest then ends the private ones, which are found only in httpList. Use counts,
    // loaded bundles and the manifest are kept.
    for (auto& [url, operation] : assetDic) {
        operation->Release();
    }
    assetDic.clear();
    DisposeDownRequest();
}

// --- bundles ---------------------------------------------------------------------

std::string AssetBundleManager::LocalBundlePath(const std::string& relativePath) {
    const std::string persistent = Paths::PersistentDataPath() + "/" + BundleFolder + "/" + relativePath;
    std::error_code error;
    if (fs::is_regular_file(persistent, error)) {
        return persistent;
    }
    // Returned without checking that the file exists, so callers test the path themselves. No
    // separator is put before BundleFolder, so the streaming path has to bring its own.
    return AppConstant::StreamingAsset() + BundleFolder + "/" + relativePath;
}

void AssetBundleManager::Initialize() {
    // Set before reading, so a missing or malformed manifest is not read again by each
    // LoadAssetBundle. A direct call to Initialize does try again.
    manifestTried = true;
    const std::string path = LocalBundlePath(ManifestFile);
    std::error_code error;
    std::shared_ptr<AssetBundleManifest> manifest;
    if (fs::is_regular_file(path, error)) {
        manifest = AssetBundleManifest::LoadFromFile(path);
    }
    if (!manifest) {
        Log::Error("initlize failed the mainfest is none");
        return;
    }

    // Reached only with a valid manifest: after a failed reload, the earlier manifest and
    // dependency map stay in use.
    assetBundleManifest = manifest;
    dependencieDic.clear();
    for (const std::string& bundleName : manifest->GetAllAssetBundles()) {
        dependencieDic[bundleName] = manifest->GetAllDependencies(bundleName);
    }
}

std::vector<std::string> AssetBundleManager::Dependencies(const std::string& bundleName) const {
    const auto found = dependencieDic.find(bundleName);
    return found == dependencieDic.end() ? std::vector<std::string>() : found->second;
}

void AssetBundleManager::LoadAssetBundle(const std::string& assetName, BundleCallBack callBack) {
    // The name becomes part of a file path, so it is checked before any lookup on disk.
    if (!AssetBundleManifest::IsSafeBundleName(assetName)) {
        Log::Error("the bundle name is not safe" + assetName);
        return;
    }
    // Dependencies are only known once the manifest has been read.
    if (!manifestTried) {
        Initialize();
    }
    // The chain of bundles now being loaded, from the requested one down; LoadBundle uses it to
    // notice cycles.
    std::vector<std::string> loading;
    const std::shared_ptr<AssetBundle> bundle = LoadBundle(assetName, loading);
    if (bundle && callBack) {
        callBack(bundle);
    }
}

std::shared_ptr<AssetBundle> AssetBundleManager::LoadBundle(const std::string& bundleName,
    std::vector<std::string>& loading) {
    if (const auto cached = assetBundleDic.find(bundleName); cached != assetBundleDic.end()) {
        return cached->second;
    }
    if (std::find(loading.begin(), loading.end(), bundleName) != loading.end()) {
        return nullptr; // a dependency cycle: the bundle is already on its way
    }

    const std::string path = LocalBundlePath(bundleName);
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        Log::Error("the asset bundle is not exist" + bundleName);
        return nullptr;
    }
    std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(path, bundleName);
    if (!bundle) {
        return nullptr;
    }

    // Without a manifest the bundle is still loaded, just with no dependencies.
    if (assetBundleManifest && !dependencieDic.empty()) {
        loading.push_back(bundleName);
        // The list already holds indirect dependencies. If A needs B and B needs C, the list for A
        // is B, C: loading B brings in C, and the second turn finds C in the cache. If A and B
        // need each other, B skips A because A is in loading, and both still load.
        for (const std::string& dependency : Dependencies(bundleName)) {
            if (std::find(loading.begin(), loading.end(), dependency) != loading.end()) {
                continue; // a cycle closes here; that bundle is already being loaded
            }
            if (!LoadBundle(dependency, loading)) {
                Log::Warning("the bundle " + bundleName + " is loaded without its dependency " + dependency);
            }
        }
        loading.pop_back();
    }
    // Cached only after its dependencies have been tried. A bundle that failed is not cached, so
    // the next request looks for its file again.
    assetBundleDic[bundleName] = bundle;
    return bundle;
}
