#pragma once
// One engine: its director (with the scheduler, actions and events), texture and font caches,
// file search paths, settings store, random engine, autorelease pool, installed audio, host and
// bridge. A host creates a Context, makes it current and keeps it for as long as its game runs;
// every `shared()` of the engine answers with the current context's service.
//
// "Current" is per thread: each thread has its own current context, so workers on separate
// threads each run an engine of their own. One thread may also keep several contexts and switch
// between them (Scope), to run two games side by side; whatever runs between two switches
// belongs to the context that was current. A context is current on at most one thread at a time.
//
// A thread that never made a context current uses the process's default context, made on first
// use and never destroyed, so a program with one engine (and most tests) need not create one.
//
// Services are made on first use in each context. Code above the engine keeps state of its own
// per context with local<T>() (the game keeps its globals so).

#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

// State that code above the engine keeps per context. enter() runs when its context becomes
// current on a thread, leave() when it stops being current (and before the context goes), so
// state that lives in thread-local variables while its context runs can move in and out. One
// made while its context is current is not entered: what is live then is already its own.
class ContextLocal {
  public:
    virtual ~ContextLocal() = default;
    virtual void enter() {}
    virtual void leave() {}
};

namespace detail {
struct ServiceAccess;  // engine/context/internal/services.h
}

class Context {
  public:
    Context();
    // Stops being current (the default context takes over on this thread) and tears the engine
    // down: scenes first, so every node is freed while the services it reaches still exist.
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // This thread's current context (the default one when none was made current). Every
    // shared() of the engine asks it, so it is read in place.
    static Context& current() { return current_ ? *current_ : defaultContext(); }
    // Makes this context current on this thread.
    void makeCurrent();
    bool isCurrent() const { return &current() == this; }

    // Makes a context current for a block, then makes the one before current again.
    class Scope {
      public:
        explicit Scope(Context& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        Context* previous_;
    };

    // This context's T, made on first use; destroyed with the context, before the engine's
    // services.
    template <class T>
    T& local() {
        static_assert(std::is_base_of_v<ContextLocal, T>, "a context local is a ContextLocal");
        // Asked several times a frame (the game's globals, its journal): each type has a number
        // of its own, under which a context keeps what it found by the type.
        static const std::size_t slot = newLocalSlot();
        if (slot < localSlots_.size() && localSlots_[slot])
            return static_cast<T&>(*localSlots_[slot]);
        ContextLocal* found = findLocal(typeid(T));
        if (!found) found = &addLocal(typeid(T), std::make_unique<T>());
        rememberLocal(slot, found);
        return static_cast<T&>(*found);
    }

    // Room for every engine service (engine/context/internal/services.h lists them).
    static constexpr int kServiceSlots = 16;

  private:
    friend struct detail::ServiceAccess;
    struct Slot {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    struct Local {
        const std::type_info* key;
        std::unique_ptr<ContextLocal> state;
    };
    static Context& defaultContext();
    // Null: this thread uses the default context. Constant-initialised, so reading it from
    // another file is a plain thread-local load.
    static constinit thread_local Context* current_;
    ContextLocal* findLocal(const std::type_info& key) const;
    ContextLocal& addLocal(const std::type_info& key, std::unique_ptr<ContextLocal> state);
    static std::size_t newLocalSlot();
    void rememberLocal(std::size_t slot, ContextLocal* state);
    static void switchTo(Context* next);
    void enterLocals();
    void leaveLocals();

    std::array<Slot, kServiceSlots> slots_{};
    std::vector<Local> locals_;
    std::vector<ContextLocal*> localSlots_;  // locals_ by their type's number, as found
};

}  // namespace engine
