/*
 * Answers the bridge's host calls in-process by looking up handlers registered under a method
 * name, class path and signature. Registrations sit in handlers_, one list per method name, which
 * a lookup scans for the other two names. Calls arriving as a StaticCall first try known_, a table
 * read without the lock and indexed by the call's number, which add() and remove() empty through
 * changed(). Entries taken out move to gone_, so a pointer read from that table stays valid. The
 * mutex is released before a handler runs.
 */
#include "engine/bridge/host_registry.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace engine::bridge {

// Binds one found registration to the registry. Sharing ownership of the entry means a replaced or
// removed handler still answers through this object, whereas the registry is held by plain
// reference and has to outlive it.
class HostRegistry::Method : public StaticMethod {
  public:
    Method(HostRegistry& registry, std::shared_ptr<const Entry> entry)
        : registry_(registry), entry_(std::move(entry)) {}

    void callVoid(std::span<const Arg> args) override { registry_.invoke(*entry_, args); }
    bool callBool(std::span<const Arg> args) override { return registry_.invoke(*entry_, args); }

  private:
    HostRegistry& registry_;
    std::shared_ptr<const Entry> entry_;
};

// Compares only class path and signature, since the entries in one list share their method name. A
// result equal to entries.size() means not found, so callers test it before indexing.
std::size_t HostRegistry::match(const Entries& entries, const std::string& classPath,
                               const std::string& signature) {
    std::size_t i = 0;
    while (i < entries.size() &&
           (std::get<1>(entries[i]->key) != classPath || std::get<2>(entries[i]->key) != signature))
        ++i;
    return i;
}

void HostRegistry::add(const std::string& classPath, const std::string& method,
                       const std::string& signature, HostHandler handler) {
    // Calling an empty std::function throws std::bad_function_call; with this substitute such a
    // registration answers false, while has() still finds it.
    if (!handler) handler = [](std::span<const Arg>) { return false; };
    auto entry =
        std::make_shared<const Entry>(Entry{{method, classPath, signature}, std::move(handler)});
    std::lock_guard lock(mutex_);
    Entries& entries = handlers_[method];
    const std::size_t same = match(entries, classPath, signature);
    if (same < entries.size()) {
        changed(std::exchange(entries[same], std::move(entry)));
    } else {
        entries.push_back(std::move(entry));
        changed(nullptr);
    }
}

void HostRegistry::remove(const std::string& classPath, const std::string& method,
                          const std::string& signature) {
    std::lock_guard lock(mutex_);
    std::shared_ptr<const Entry> gone;
    if (auto it = handlers_.find(method); it != handlers_.end()) {
        Entries& entries = it->second;
        const std::size_t same = match(entries, classPath, signature);
        if (same < entries.size()) {
            gone = std::move(entries[same]);
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(same));
        }
        if (entries.empty()) handlers_.erase(it);
    }
    changed(std::move(gone));
}

void HostRegistry::changed(std::shared_ptr<const Entry> gone) {
    // Relaxed order is enough for clearing: a reader that sees null takes the mutex, and one that
    // still sees the old pointer reads an entry kept alive elsewhere. With slots 2 and 5 filled,
    // knownUsed_ is 6 and slots 0 to 5 are cleared.
    for (std::size_t i = 0; i < knownUsed_; ++i) known_[i].store(nullptr, std::memory_order_relaxed);
    knownUsed_ = 0;
    if (gone) gone_.push_back(std::move(gone));
}

bool HostRegistry::has(const std::string& classPath, const std::string& method,
                       const std::string& signature) const {
    std::lock_guard lock(mutex_);
    auto it = handlers_.find(method);
    // A miss here is not noted in failedLookups(), unlike one through find().
    return it != handlers_.end() && match(it->second, classPath, signature) < it->second.size();
}

std::shared_ptr<const HostRegistry::Entry> HostRegistry::find(const std::string& classPath,
                                                              const std::string& method,
                                                              const std::string& signature) {
    std::lock_guard lock(mutex_);
    return findLocked(classPath, method, signature);
}

const HostRegistry::Entry* HostRegistry::find(const StaticCall& call) {
    const std::size_t slot = call.id();
    if (slot < kKnownSlots)
        if (const Entry* known = known_[slot].load(std::memory_order_acquire)) return known;
    std::lock_guard lock(mutex_);
    // Held by handlers_ until a change, and by gone_ after it: it outlives every caller.
    const Entry* entry = findLocked(call.classPath(), call.method(), call.signature()).get();
    // A miss is not stored, so the same call repeats the locked lookup until a registration
    // appears.
    if (entry && slot < kKnownSlots) {
        // Release pairs with the acquire loads, so a thread that sees the pointer also sees the
        // finished entry.
        known_[slot].store(entry, std::memory_order_release);
        knownUsed_ = std::max(knownUsed_, slot + 1);
    }
    return entry;
}

std::shared_ptr<const HostRegistry::Entry> HostRegistry::findLocked(const std::string& classPath,
                                                                    const std::string& method,
                                                                    const std::string& signature) {
    if (auto it = handlers_.find(method); it != handlers_.end()) {
        const std::size_t found = match(it->second, classPath, signature);
        if (found < it->second.size()) return it->second[found];
    }
    std::string name = classPath + "." + method + " " + signature;
    // insert() copies the name and reports whether it is new, so failed_ gets each name once, in
    // first-seen order.
    if (failedSeen_.insert(name).second) failed_.push_back(std::move(name));
    return nullptr;
}

bool HostRegistry::invoke(const Entry& entry, std::span<const Arg> args) {
    if (keep_ != 0) {  // fixed at construction: the game's registry never takes the lock here
        auto& [method, classPath, signature] = entry.key;
        // The lock ends with this block, before the handler runs; mutex_ is not recursive, so a
        // handler that adds, removes or looks up a registration would otherwise deadlock.
        std::lock_guard lock(mutex_);
        if (calls_.size() == keep_) {
            calls_.pop_front();
            ++dropped_;
        }
        calls_.push_back({classPath, method, signature, {args.begin(), args.end()}});
    }
    return entry.handler(args);
}

std::unique_ptr<StaticMethod> HostRegistry::findStatic(const std::string& classPath,
                                                       const std::string& method,
                                                       const std::string& signature) {
    auto entry = find(classPath, method, signature);
    if (!entry) return nullptr;
    return std::make_unique<Method>(*this, std::move(entry));
}

void HostRegistry::callStaticVoid(const std::string& classPath, const std::string& method,
                                  const std::string& signature, std::span<const Arg> args) {
    if (auto entry = find(classPath, method, signature)) invoke(*entry, args);
}

bool HostRegistry::callStaticBool(const std::string& classPath, const std::string& method,
                                  const std::string& signature, std::span<const Arg> args) {
    auto entry = find(classPath, method, signature);
    return entry && invoke(*entry, args);
}

void HostRegistry::callVoid(const StaticCall& call, std::span<const Arg> args) {
    if (const Entry* entry = found(call)) answer(*entry, args);
}

bool HostRegistry::callBool(const StaticCall& call, std::span<const Arg> args) {
    const Entry* entry = found(call);
    return entry && answer(*entry, args);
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
    // The calls are moved out, leaving hollow elements for clear() to remove; dropped_ keeps
    // counting across takes.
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
    // Both go together: a name left in failedSeen_ would never be listed again.
    failedSeen_.clear();
}

}  // namespace engine::bridge
