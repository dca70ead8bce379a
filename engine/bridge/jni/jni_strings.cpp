/*
 * Copies text between Java strings and UTF-8 through UTF-16 units, turning VM failures into a null
 * or empty result with no Java exception left pending.
 */
#include "engine/bridge/jni/jni_strings.h"

#include "engine/io/utf8.h"

namespace engine::bridge::jni {

// The casts below reinterpret one unit type as the other, which needs equal sizes.
static_assert(sizeof(jchar) == sizeof(char16_t));

jstring newHostString(JNIEnv* env, std::string_view utf8) {
    const std::u16string units = engine::utf8ToUtf16(utf8);
    jstring text = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                  static_cast<jsize>(units.size()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return text;
}

std::string hostStringToUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        env->ExceptionClear();
        return {};
    }
    std::string utf8 =
        engine::utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(units), length));
    // Released only after the conversion, which reads straight through units.
    env->ReleaseStringChars(text, units);
    return utf8;
}

}  // namespace engine::bridge::jni
