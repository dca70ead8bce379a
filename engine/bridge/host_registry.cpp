#include "engine/bridge/host_registry.h"

#include <iterator>
#include <utility>

namespace engine::bridge {

// A found method keeps its own reference to the handler, so removing or replacing the
// registration afterwards does not pull it out from under a caller.
class HostRegistry::Method : public StaticMethod {
  public:
    Method(HostRegistry& registry, Key key, std::shared_ptr<const HostHandler> handler)
        : registry_(registry), key_(std::move(key)), handler_(std::move(handler)) {}

    void callVoid(std::span<const Arg> args) override { call(args); }
    bool callBool(std::span<const Arg> args) override { return call(args); }

  private:
    bool call(std::span<const Arg> args) {
        auto& [classPath, method, signature] = key_;
        registry_.record({classPath, method, signature, {args.begin(), args.end()}});
        return (*handler_)(args);
    }

    HostRegistry& registry_;
    Key key_;
    std::shared_ptr<const HostHandler> handler_;
};

void HostRegistry::add(const std::string& classPath, const std::string& method,
                       const std::string& signature, HostHandler handler) {
    if (!handler) handler = [](std::span<const Arg>) { return false; };
    std::lock_guard lock(mutex_);
    handlers_[{classPath, method, signature}] =
        std::make_shared<const HostHandler>(std::move(handler));
}

void HostRegistry::remove(const std::string& classPath, const std::string& method,
                          const std::string& signature) {
    std::lock_guard lock(mutex_);
    handlers_.erase({classPath, method, signature});
}

bool HostRegistry::has(const std::string& classPath, const std::string& method,
                       const std::string& signature) const {
    std::lock_guard lock(mutex_);
    return handlers_.count({classPath, method, signature}) > 0;
}

std::unique_ptr<StaticMethod> HostRegistry::findStatic(const std::string& classPath,
                                                       const std::string& method,
                                                       const std::string& signature) {
    std::lock_guard lock(mutex_);
    Key key{classPath, method, signature};
    auto it = handlers_.find(key);
    if (it == handlers_.end()) {
        std::string name = classPath + "." + method + " " + signature;
        if (failedSeen_.insert(name).second) failed_.push_back(std::move(name));
        return nullptr;
    }
    return std::make_unique<Method>(*this, std::move(key), it->second);
}

void HostRegistry::record(HostCall call) {
    std::lock_guard lock(mutex_);
    if (keep_ == 0) return;
    if (calls_.size() == keep_) {
        calls_.pop_front();
        ++dropped_;
    }
    calls_.push_back(std::move(call));
}

std::vector<HostCall> HostRegistry::calls() const {
    std::lock_guard lock(mutex_);
    return {calls_.begin(), calls_.end()};
}

std::size_t HostRegistry::droppedCalls() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

std::vector<HostCall> HostRegistry::takeCalls() {
    std::lock_guard lock(mutex_);
    std::vector<HostCall> out(std::make_move_iterator(calls_.begin()),
                              std::make_move_iterator(calls_.end()));
    calls_.clear();
    return out;
}

void HostRegistry::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

std::vector<std::string> HostRegistry::failedLookups() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

void HostRegistry::clearFailedLookups() {
    std::lock_guard lock(mutex_);
    failed_.clear();
    failedSeen_.clear();
}

}  // namespace engine::bridge
