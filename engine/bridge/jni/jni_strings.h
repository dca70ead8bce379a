#pragma once
// Host strings from and to the engine's UTF-8 texts, through UTF-16 (see utf16.h for why not
// JNI's modified-UTF-8 functions).

#include <jni.h>

#include <string>
#include <string_view>

namespace engine::bridge::jni {

// A new local reference the caller deletes; nullptr (with the exception cleared) when the VM
// is out of memory.
jstring newHostString(JNIEnv* env, std::string_view utf8);

// A Java null becomes an empty text.
std::string hostStringToUtf8(JNIEnv* env, jstring text);

}  // namespace engine::bridge::jni
