#pragma once
// Loads the static tables. Each record type's table is fetched once from
// "Configs/<sheet>.bytes" in the streaming-assets folder, decoded and kept for the
// whole run; later requests for it are answered at once.
//
//   ConfigManager::Instance()->RegisterConfigCallBack<SceneConfig>(
//       [](const ConfigManager::Table<SceneConfig>& table) { ... });

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <typeindex>

#include "assets/AssetBundleManager.h"
#include "assets/ByteArrayAsset.h"
#include "assets/WebRequest.h"
#include "core/AppConstant.h"
#include "core/MessageManager.h"
#include "core/Singleton.h"
#include "data/tables/ByteSerialize.h"
#include "data/catalogue/ConfigRecords.h"
#include "data/tables/OrderedTable.h"
#include "engine/Log.h"

class ConfigManager : public Singleton<ConfigManager> {
    friend class Singleton<ConfigManager>;

public:
    template <class T>
    using Table = OrderedTable<std::int32_t, T>;
    template <class T>
    using TableCallBack = std::function<void(const Table<T>&)>;

    // Asks for the table of T: callBack runs at once when it is loaded, otherwise
    // once it has arrived. A failed fetch shows its text as a tip; a damaged or
    // empty file is logged; in both cases callBack does not run.
    template <class T>
    void RegisterConfigCallBack(TableCallBack<T> callBack = nullptr) {
        if constexpr (!std::is_base_of_v<BaseConfigure, T> || std::is_same_v<T, BaseConfigure>) {
            Log::Error("the class is not base Configure" + ReadableTypeName(typeid(T)));
        } else {
            if (const Table<T>* loaded = GetTable<T>()) {
                if (callBack) {
                    callBack(*loaded);
                }
                return;
            }
            LoadConfig<T>(std::move(callBack));
        }
    }

    // The loaded table of T, or nothing.
    template <class T>
    const Table<T>* GetTable() const {
        const auto found = configDic.find(std::type_index(typeid(T)));
        if (found == configDic.end()) {
            return nullptr;
        }
        return &static_cast<const Holder<T>&>(*found->second).table;
    }

    // The address of T's table file.
    template <class T>
    static std::string ConfigUrl() {
        return WebRequest::FileUrl(AppConstant::StreamingAsset() + "Configs/" + T::Describe().Excel().Sheet + ".bytes");
    }

    void Dispose() override;

private:
    ConfigManager() = default;

    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder : HolderBase {
        Table<T> table;
    };

    template <class T>
    void LoadConfig(TableCallBack<T> callBack) {
        auto onDone = [this, callBack](const std::shared_ptr<Object>& object) {
            OnConfigArrived<T>(object, callBack);
        };
        AssetBundleManager::Instance()->DownLoadAsset(ConfigUrl<T>(), AssetContentType::Bytes, std::move(onDone),
            nullptr, [](const std::string& text) { OnConfigFailed(text); });
    }

    template <class T>
    void OnConfigArrived(const std::shared_ptr<Object>& object, const TableCallBack<T>& callBack) {
        const auto file = std::dynamic_pointer_cast<ByteArrayAsset>(object);
        if (!file || file->bytes.empty()) {
            Log::Error("the file is null" + T::Describe().TypeName());
            return;
        }
        // Several requesters may wait for one table; the first arrival stores it and
        // everyone gets that same table.
        if (GetTable<T>() == nullptr) {
            std::optional<Table<T>> table = ByteSerialize::ReadTable<T, std::int32_t>(
                std::span<const std::uint8_t>(file->bytes.data(), file->bytes.size()));
            if (!table) {
                return; // the reader has logged the damage
            }
            auto holder = std::make_unique<Holder<T>>();
            holder->table = std::move(*table);
            configDic[std::type_index(typeid(T))] = std::move(holder);
        }
        if (callBack) {
            callBack(*GetTable<T>());
        }
    }

    static void OnConfigFailed(const std::string& text);
    static std::string ReadableTypeName(const std::type_info& type);

    std::map<std::type_index, std::unique_ptr<HolderBase>> configDic;
};
