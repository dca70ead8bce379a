/*
 * Carries calls both ways between the library and its host. Outgoing calls, by name or through a
 * StaticCall, go to the backend installed in the current context, and Backend's default versions
 * all end in its findStatic. Incoming calls look up a handler in the same context's table, so a
 * handler must be registered in the context that is current when the host delivers.
 */
#include "engine/bridge/bridge.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "engine/context/internal/services.h"

namespace engine::bridge {

namespace {

// Per engine context: the backend the host installed and the library's native callbacks.
struct BridgeService {
    Backend* installed = nullptr;
    std::mutex mutex;  // guards the callbacks: a host may deliver from another thread
    // Keyed by class path and method without a signature, so overloads of one name share a single
    // handler.
    std::map<std::pair<std::string, std::string>, NativeStringCallback> callbacks;
};

BridgeService& service() {
    return detail::currentService<BridgeService>(detail::Service::Bridge);
}

}  // namespace

void Backend::callStaticVoid(const std::string& classPath, const std::string& method,
                             const std::string& signature, std::span<const Arg> args) {
    // The method object lives until the call returns, then is destroyed and releases what the
    // lookup created.
    if (auto m = findStatic(classPath, method, signature)) m->callVoid(args);
}

bool Backend::callStaticBool(const std::string& classPath, const std::string& method,
                             const std::string& signature, std::span<const Arg> args) {
    auto m = findStatic(classPath, method, signature);
    // A missing method and one that answers false look the same to the caller.
    return m && m->callBool(args);
}

void Backend::callVoid(const StaticCall& call, std::span<const Arg> args) {
    // The default passes on the names and ignores the id; a backend that caches by id overrides
    // this.
    callStaticVoid(call.classPath(), call.method(), call.signature(), args);
}

bool Backend::callBool(const StaticCall& call, std::span<const Arg> args) {
    return callStaticBool(call.classPath(), call.method(), call.signature(), args);
}

StaticCall::StaticCall(std::string classPath, std::string method, std::string signature)
    : classPath_(std::move(classPath)),
      method_(std::move(method)),
      signature_(std::move(signature)) {
    // Shared by all contexts and atomic, so calls constructed on different threads still get
    // different ids, starting at 0. A copy keeps its original's id, which fits since it has the
    // same names.
    static std::atomic<std::size_t> next{0};
    id_ = next++;
}

void StaticCall::callVoid(std::span<const Arg> args) const {
    // The backend is fetched on every call, so a StaticCall can be constructed before one is
    // installed and follows later changes.
    if (Backend* installed = backend()) installed->callVoid(*this, args);
}

bool StaticCall::callBool(std::span<const Arg> args) const {
    Backend* installed = backend();
    return installed && installed->callBool(*this, args);
}

void setBackend(Backend* b) {
    service().installed = b;
}

Backend* backend() {
    return service().installed;
}

std::unique_ptr<StaticMethod> findStatic(const std::string& classPath, const std::string& method,
                                         const std::string& signature) {
    Backend* installed = backend();
    if (!installed) return nullptr;
    return installed->findStatic(classPath, method, signature);
}

void callStaticVoid(const std::string& classPath, const std::string& method,
                    const std::string& signature, std::span<const Arg> args) {
    if (Backend* installed = backend()) installed->callStaticVoid(classPath, method, signature, args);
}

bool callStaticBool(const std::string& classPath, const std::string& method,
                    const std::string& signature, std::span<const Arg> args) {
    Backend* installed = backend();
    return installed && installed->callStaticBool(classPath, method, signature, args);
}

void registerNativeCallback(const std::string& classPath, const std::string& method,
                            NativeStringCallback callback) {
    auto& table = service();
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
        auto& table = service();
        std::lock_guard lock(table.mutex);
        auto it = table.callbacks.find({classPath, method});
        if (it == table.callbacks.end()) return false;
        callback = it->second;  // a copy: the handler may re-register or remove itself
    }
    // Runs after the lock is released: std::mutex is not recursive, so a handler that registers a
    // callback would otherwise deadlock.
    callback(value);
    return true;
}

}  // namespace engine::bridge
