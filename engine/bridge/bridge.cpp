#include "engine/bridge/bridge.h"

#include <map>
#include <mutex>
#include <utility>

namespace engine::bridge {

namespace {

Backend* installed = nullptr;

struct CallbackTable {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, NativeStringCallback> callbacks;
};

CallbackTable& callbackTable() {
    static CallbackTable table;
    return table;
}

}  // namespace

void setBackend(Backend* b) {
    installed = b;
}

Backend* backend() {
    return installed;
}

std::unique_ptr<StaticMethod> findStatic(const std::string& classPath, const std::string& method,
                                         const std::string& signature) {
    if (!installed) return nullptr;
    return installed->findStatic(classPath, method, signature);
}

void callStaticVoid(const std::string& classPath, const std::string& method,
                    const std::string& signature, std::span<const Arg> args) {
    if (auto m = findStatic(classPath, method, signature)) m->callVoid(args);
}

bool callStaticBool(const std::string& classPath, const std::string& method,
                    const std::string& signature, std::span<const Arg> args) {
    auto m = findStatic(classPath, method, signature);
    return m && m->callBool(args);
}

void registerNativeCallback(const std::string& classPath, const std::string& method,
                            NativeStringCallback callback) {
    auto& table = callbackTable();
    std::lock_guard lock(table.mutex);
    auto key = std::make_pair(classPath, method);
    if (callback) {
        table.callbacks[key] = std::move(callback);
    } else {
        table.callbacks.erase(key);
    }
}

bool deliverNativeCallback(const std::string& classPath, const std::string& method,
                           const std::string& value) {
    NativeStringCallback callback;
    {
        auto& table = callbackTable();
        std::lock_guard lock(table.mutex);
        auto it = table.callbacks.find({classPath, method});
        if (it == table.callbacks.end()) return false;
        callback = it->second;  // a copy: the handler may re-register or remove itself
    }
    callback(value);
    return true;
}

}  // namespace engine::bridge
