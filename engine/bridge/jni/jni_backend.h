#pragma once
// The phone backend of the native-call bridge. Host classes are Java classes of the VM that
// loaded the library: a lookup is FindClass + GetStaticMethodID, a call is CallStatic*MethodA
// with the arguments converted against the signature. Every local reference the bridge makes
// is deleted again (a class reference when its StaticMethod goes, a string right after its
// call), so any number of calls from one native frame stays within the VM's local capacity.
//
// All calls run on the calling thread's JNIEnv; the engine calls from its main thread only.

#include <jni.h>

#include <memory>
#include <string>

#include "engine/bridge/bridge.h"

namespace engine::bridge::jni {

// The process's VM (JNI allows one). Needed before any lookup.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The JNIEnv of the calling thread, attaching the thread to the VM when it is not attached yet;
// nullptr without a VM.
JNIEnv* threadEnv();

class JniBackend final : public Backend {
  public:
    // nullptr, with no exception left pending, when the class or the method is missing.
    std::unique_ptr<StaticMethod> findStatic(const std::string& classPath,
                                             const std::string& method,
                                             const std::string& signature) override;
};

// Remembers the VM and makes the process-wide JniBackend the bridge's backend.
void install(JavaVM* vm);
// Removes the JniBackend from the bridge again (when it is the one installed).
void uninstall();

// Implements `static native void <method>(String)` of a host class: each call from Java hands
// the text, as UTF-8, to bridge::deliverNativeCallback(classPath, method, text) before it
// returns. A Java null carries no payload and delivers nothing. False when the class or the
// native method does not exist. Up to eight such methods can be bound.
bool bindNativeString(const std::string& classPath, const std::string& method);

// The body of a library's JNI_OnLoad: install(vm), then the JNI version the bridge needs.
jint onLoad(JavaVM* vm);

}  // namespace engine::bridge::jni
