#pragma once
// Intrusive reference counting. A parent retains its children, the action manager retains the
// targets of running actions, so a node removed in the middle of its own action or callback
// stays alive until that step is over. Objects made by create() start owned by the autorelease
// pool, which the director drains after every frame: whatever nobody retained by then is freed.

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
  public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    void release() {
        if (--refCount_ == 0) delete this;
    }
    // Hands the caller's reference to the current autorelease pool.
    Ref* autorelease();
    int referenceCount() const { return refCount_; }

  private:
    int refCount_ = 1;
};

// Releases pooled objects when drained. One pool per engine context, drained by its director.
class AutoreleasePool {
  public:
    AutoreleasePool() = default;
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;
    static AutoreleasePool& shared();
    void add(Ref* object) { objects_.push_back(object); }
    void drain();
    std::size_t size() const { return objects_.size(); }

  private:
    std::vector<Ref*> objects_;
};

// Makes a T, leaves it to the pool and returns a plain pointer, as nodes are passed around.
template <class T, class... Args>
T* make(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->autorelease();
    return object;
}

// A retaining pointer for the engine's own bookkeeping.
template <class T>
class Ptr {
  public:
    Ptr() = default;
    Ptr(T* p) : p_(p) {  // NOLINT(google-explicit-constructor): a plain pointer converts freely
        if (p_) p_->retain();
    }
    Ptr(const Ptr& o) : Ptr(o.p_) {}
    Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~Ptr() { reset(); }
    Ptr& operator=(Ptr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset() {
        if (p_) std::exchange(p_, nullptr)->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const Ptr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

  private:
    T* p_ = nullptr;
};

}  // namespace engine
