#pragma once
// Host strings from and to the engine's UTF-8 texts, through UTF-16. Java strings are UTF-16;
// JNI's own "UTF" functions speak a modified UTF-8 (NUL as two bytes, characters beyond the
// basic plane as two three-byte surrogates), which differs from the standard UTF-8 the engine
// uses for every text. Converting with the engine's codec (engine/io/utf8.h) keeps emoji and
// embedded NULs intact in both directions.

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
