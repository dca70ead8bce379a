#pragma once
// The in-process bridge backend: desktop, web and headless hosts register their answers to
// the library's host calls under the same class path, method and signature a phone's host
// classes have. Tests and the headless driver ask for the calls that reach a handler to be
// recorded, so they can see exactly what the library asked of its host; the game itself
// records nothing (the main screen alone makes calls every frame), and even a recording
// registry keeps only the latest calls.

#include <array>
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/bridge/bridge.h"

namespace engine::bridge {

// Answers a call; a void method's answer is ignored.
using HostHandler = std::function<bool(std::span<const Arg>)>;

struct HostCall {
    std::string classPath, method, signature;
    std::vector<Arg> args;
    bool operator==(const HostCall&) const = default;
};

class HostRegistry : public Backend {
  public:
    // How many calls a recording tool keeps (the oldest go first): hours of frames in the
    // driver, far more than any test makes between two looks.
    static constexpr std::size_t kKeepForTools = 20000;

    // Keeps the latest `keepCalls` calls; 0 records none.
    explicit HostRegistry(std::size_t keepCalls = 0) : keep_(keepCalls) {}

    // Registering the same name and signature again replaces the handler.
    void add(const std::string& classPath, const std::string& method, const std::string& signature,
             HostHandler handler);
    void remove(const std::string& classPath, const std::string& method,
                const std::string& signature);
    bool has(const std::string& classPath, const std::string& method,
             const std::string& signature) const;

    // Only an exact match of all three finds a method, as on a phone, where a signature
    // that differs in one character names another method.
    std::unique_ptr<StaticMethod> findStatic(const std::string& classPath,
                                             const std::string& method,
                                             const std::string& signature) override;
    // The game's own calls (several a frame) go straight to the handler, with no method
    // object and no copy of the names.
    void callStaticVoid(const std::string& classPath, const std::string& method,
                        const std::string& signature, std::span<const Arg> args) override;
    bool callStaticBool(const std::string& classPath, const std::string& method,
                        const std::string& signature, std::span<const Arg> args) override;
    // A call named once finds its registration by its number after the first time, until a
    // registration is added or removed; then it takes no lock (the game makes several every
    // frame).
    void callVoid(const StaticCall& call, std::span<const Arg> args) override;
    bool callBool(const StaticCall& call, std::span<const Arg> args) override;

    // Calls made, oldest first (the latest ones kept). A method found before must not be
    // called after the registry is destroyed.
    std::vector<HostCall> calls() const;
    // Calls that were not kept because newer ones took their place.
    std::size_t droppedCalls() const;
    // Returns the calls made since the last take and forgets them.
    std::vector<HostCall> takeCalls();
    void clearCalls();

    // Lookups that found nothing ("class.method signature"), each name once, to spot a
    // misspelt name.
    std::vector<std::string> failedLookups() const;
    void clearFailedLookups();

  private:
    class Method;
    // Method, class path, signature.
    using Key = std::tuple<std::string, std::string, std::string>;
    // A registration: its names and its handler. A found method holds on to it, so removing
    // or replacing the registration afterwards does not pull it out from under a caller.
    struct Entry {
        Key key;
        HostHandler handler;
    };

    // The registration of that exact name, or nullptr (the miss noted in failedLookups).
    std::shared_ptr<const Entry> find(const std::string& classPath, const std::string& method,
                                      const std::string& signature);
    // The same, with the lock held.
    std::shared_ptr<const Entry> findLocked(const std::string& classPath, const std::string& method,
                                            const std::string& signature);
    // The same for a call named once: what its number found since the last change, without a
    // lock, else looked up and kept under its number.
    const Entry* find(const StaticCall& call);
    // Forgets what every call named once found (a registration was added or removed), and keeps
    // the registration that goes, with the lock held.
    void changed(std::shared_ptr<const Entry> gone);
    // Records the call when calls are kept, then answers it.
    bool invoke(const Entry& entry, std::span<const Arg> args);
    // find() and invoke() for the calls the game makes every frame: what the call's number
    // found, and the handler straight away when nothing is recorded, without a call for each.
    const Entry* found(const StaticCall& call) {
        const std::size_t slot = call.id();
        if (slot < kKnownSlots)
            if (const Entry* known = known_[slot].load(std::memory_order_acquire)) return known;
        return find(call);
    }
    bool answer(const Entry& entry, std::span<const Arg> args) {
        return keep_ == 0 ? entry.handler(args) : invoke(entry, args);
    }

    mutable std::mutex mutex_;
    // The registrations under the method name its callers give (the class paths share the
    // package path and most signatures are alike; a method name has one or two of them).
    using Entries = std::vector<std::shared_ptr<const Entry>>;
    // Where that exact registration is in its method's list, or the list's size.
    static std::size_t match(const Entries& entries, const std::string& classPath,
                             const std::string& signature);
    std::unordered_map<std::string, Entries> handlers_;
    // What each StaticCall found, by its number (null: not looked up since the last change),
    // read without the lock. The process names a few such calls (a handful per thread); one
    // numbered past these slots is looked up under the lock each time.
    static constexpr std::size_t kKnownSlots = 64;
    std::array<std::atomic<const Entry*>, kKnownSlots> known_{};
    std::size_t knownUsed_ = 0;  // slots below this may be set
    // Registrations replaced or removed. A call that read its registration without the lock may
    // still be answering through it (its handler may even remove it), so they stay until the
    // registry goes: hosts register at start, and a game changes them a few times at most.
    std::vector<std::shared_ptr<const Entry>> gone_;
    const std::size_t keep_;
    std::deque<HostCall> calls_;
    std::size_t dropped_ = 0;
    std::vector<std::string> failed_;
    std::set<std::string> failedSeen_;
};

}  // namespace engine::bridge
