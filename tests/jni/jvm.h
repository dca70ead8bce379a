#pragma once
// The test process's Java VM: created once by main, with checked JNI on and everything the VM
// prints captured, so a test can assert that the VM had nothing to complain about.

#include <jni.h>

#include <string>

namespace jvm {

// Creates the VM with the host classes on the class path; false with a message on failure.
bool create(const std::string& classPath);
JavaVM* vm();
JNIEnv* env();

// What the VM printed (checked-JNI warnings among it) since the last clear.
std::string output();
void clearOutput();

// Plain JNI helpers for the tests' own bookkeeping calls into the host classes, so the checks
// do not depend on the bridge they check. Each releases every local reference it makes.
void callVoid(const char* cls, const char* method, const char* sig, ...);
int callInt(const char* cls, const char* method, const char* sig, ...);
std::string callString(const char* cls, const char* method, const char* sig, ...);
// A Java string from UTF-16 code units written by the compiler, not by the bridge.
jstring newString(std::u16string_view units);
std::string pendingException();  // the pending exception's class name (cleared), or ""

}  // namespace jvm
