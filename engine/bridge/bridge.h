#pragma once
// Native-call bridge: the library reaches its host application only through static methods,
// addressed by class path, method name and signature literal, e.g.
//   bridge::findStatic("org/veskaband/host/Connectivity", "isConnectedToInternet", "()Z")
// A lookup can fail; then the caller does nothing (and a query counts as false).
//
// Two backends implement it: an in-process registry (desktop, web, headless hosts register
// their answers under the same names) and JNI (phones; tested against a desktop Java VM).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <variant>

namespace engine::bridge {

// One argument of a host call: a 32-bit int or a UTF-8 text (becomes a host string).
using Arg = std::variant<std::int32_t, std::string>;

// A static method that was found. Releases what the lookup created (the class reference)
// when destroyed. Each call releases the references it created itself (converted strings).
class StaticMethod {
  public:
    virtual ~StaticMethod() = default;
    virtual void callVoid(std::span<const Arg> args) = 0;
    virtual bool callBool(std::span<const Arg> args) = 0;
};

// A host method the library calls again and again (several every frame), named once. Each one
// has a number of its own in the process, so a backend may keep what it found under that number
// instead of looking the three names up on every call.
class StaticCall {
  public:
    StaticCall(std::string classPath, std::string method, std::string signature);
    const std::string& classPath() const { return classPath_; }
    const std::string& method() const { return method_; }
    const std::string& signature() const { return signature_; }
    std::size_t id() const { return id_; }

    // Through the current context's backend, like callStaticVoid / callStaticBool below.
    void callVoid(std::span<const Arg> args = {}) const;
    bool callBool(std::span<const Arg> args = {}) const;

  private:
    std::string classPath_, method_, signature_;
    std::size_t id_;
};

class Backend {
  public:
    virtual ~Backend() = default;
    // nullptr when the class or the method with that exact signature does not exist.
    virtual std::unique_ptr<StaticMethod> findStatic(const std::string& classPath,
                                                     const std::string& method,
                                                     const std::string& signature) = 0;
    // Look up and call in one go (a failed lookup does nothing / answers false). By default
    // through findStatic; a backend may answer without building a method object.
    virtual void callStaticVoid(const std::string& classPath, const std::string& method,
                                const std::string& signature, std::span<const Arg> args);
    virtual bool callStaticBool(const std::string& classPath, const std::string& method,
                                const std::string& signature, std::span<const Arg> args);
    // A call named once; by default by its names as above.
    virtual void callVoid(const StaticCall& call, std::span<const Arg> args);
    virtual bool callBool(const StaticCall& call, std::span<const Arg> args);
};

// Installs the backend used by findStatic in the current engine context (not owned; nullptr =
// no host: every lookup fails). The native callbacks below are kept per context as well.
void setBackend(Backend* backend);
Backend* backend();

std::unique_ptr<StaticMethod> findStatic(const std::string& classPath, const std::string& method,
                                         const std::string& signature);

// Convenience: look up and call in one go. A failed lookup does nothing / answers false.
void callStaticVoid(const std::string& classPath, const std::string& method,
                    const std::string& signature, std::span<const Arg> args = {});
bool callStaticBool(const std::string& classPath, const std::string& method,
                    const std::string& signature, std::span<const Arg> args = {});

// Calls from the host into the library: a native method of a host class taking one string.
// The library registers its handler; a backend delivers the host's call to it (on the main
// thread). Registering again replaces the handler; an empty function removes it.
using NativeStringCallback = std::function<void(const std::string&)>;
void registerNativeCallback(const std::string& classPath, const std::string& method,
                            NativeStringCallback callback);
// Delivers a host call; false when nothing is registered under that name.
bool deliverNativeCallback(const std::string& classPath, const std::string& method,
                           const std::string& value);

}  // namespace engine::bridge
