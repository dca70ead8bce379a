/*
 * Starts a Java VM inside the process and keeps its pointers, and the text it prints, in
 * file-level state that the functions share. create() must succeed before a helper touches Java,
 * since the helpers use theEnv unchecked. A call helper finds the class, then the static method,
 * and passes its variadic arguments on; an exception thrown by the Java code stays pending until
 * pendingException() takes it. Printed text goes through the VM's hook into a buffer that output()
 * copies and clearOutput() empties.
 */
#include "jvm.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "engine/bridge/jni/jni_strings.h"

namespace jvm {

namespace {

JavaVM* theVm = nullptr;
// A JNIEnv belongs to one thread, so the helpers work only on the thread that called create().
JNIEnv* theEnv = nullptr;
// Guards captured, because the VM can print from its own threads while a test reads the buffer.
std::mutex outputMutex;
std::string captured;

jint JNICALL captureOutput(FILE*, const char* format, va_list args) {
    // Formatting uses up a va_list, so the measuring pass works on a copy and leaves args intact
    // for the pass that writes.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return length;
    // The extra byte holds vsnprintf's terminator, which is not appended: "abc" takes a 4-byte
    // buffer and adds 3 bytes.
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    std::lock_guard lock(outputMutex);
    captured.append(text.data(), static_cast<std::size_t>(length));
    return length;
}

jclass findClass(const char* cls) {
    jclass c = theEnv->FindClass(cls);
    // A missing class ends the process, so callers use the result without a null check.
    if (theEnv->ExceptionCheck() || !c) {
        theEnv->ExceptionDescribe();
        std::fprintf(stderr, "test: class %s missing\n", cls);
        std::abort();
    }
    return c;
}

jmethodID findMethod(jclass c, const char* method, const char* sig) {
    jmethodID id = theEnv->GetStaticMethodID(c, method, sig);
    if (theEnv->ExceptionCheck() || !id) {
        theEnv->ExceptionDescribe();
        std::fprintf(stderr, "test: method %s%s missing\n", method, sig);
        std::abort();
    }
    return id;
}

}  // namespace

bool create(const std::string& classPath) {
    // Must outlive JNI_CreateJavaVM, as the first option points into this string's buffer.
    std::string classPathOption = "-Djava.class.path=" + classPath;
    JavaVMOption options[] = {
        {classPathOption.data(), nullptr},
        // Checked JNI: the VM reports misuse (calls with an exception pending, local references
        // beyond the planned capacity, wrong types) through the output hook.
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureOutput)},
    };
    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_8;
    init.nOptions = sizeof options / sizeof options[0];
    init.options = options;
    // An option the VM does not recognise makes creation fail instead of being dropped silently.
    init.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    if (JNI_CreateJavaVM(&theVm, &env, &init) != JNI_OK) {
        std::fprintf(stderr, "test: the Java VM did not start\n");
        return false;
    }
    theEnv = static_cast<JNIEnv*>(env);
    return true;
}

JavaVM* vm() {
    return theVm;
}

JNIEnv* env() {
    return theEnv;
}

std::string output() {
    std::lock_guard lock(outputMutex);
    return captured;
}

void clearOutput() {
    std::lock_guard lock(outputMutex);
    captured.clear();
}

void callVoid(const char* cls, const char* method, const char* sig, ...) {
    jclass c = findClass(cls);
    va_list args;
    va_start(args, sig);
    theEnv->CallStaticVoidMethodV(c, findMethod(c, method, sig), args);
    va_end(args);
    // Checked, and left pending for pendingException() when a test expects one.
    (void)theEnv->ExceptionCheck();
    theEnv->DeleteLocalRef(c);
}

int callInt(const char* cls, const char* method, const char* sig, ...) {
    jclass c = findClass(cls);
    va_list args;
    va_start(args, sig);
    const jint result = theEnv->CallStaticIntMethodV(c, findMethod(c, method, sig), args);
    va_end(args);
    (void)theEnv->ExceptionCheck();
    theEnv->DeleteLocalRef(c);
    return result;
}

std::string callString(const char* cls, const char* method, const char* sig, ...) {
    jclass c = findClass(cls);
    va_list args;
    va_start(args, sig);
    auto text =
        static_cast<jstring>(theEnv->CallStaticObjectMethodV(c, findMethod(c, method, sig), args));
    va_end(args);
    (void)theEnv->ExceptionCheck();
    // A null reference is not converted but reported as the text "<null>", which keeps it apart
    // from an empty string.
    std::string result = text ? engine::bridge::jni::hostStringToUtf8(theEnv, text) : "<null>";
    if (text) theEnv->DeleteLocalRef(text);
    theEnv->DeleteLocalRef(c);
    return result;
}

jstring newString(std::u16string_view units) {
    // The length is passed explicitly, so a zero unit inside the text does not end it.
    return theEnv->NewString(reinterpret_cast<const jchar*>(units.data()),
                             static_cast<jsize>(units.size()));
}

std::string pendingException() {
    if (!theEnv->ExceptionCheck()) return "";
    jthrowable thrown = theEnv->ExceptionOccurred();
    // Cleared before the lookups below, because JNI permits few calls while an exception is
    // pending; the local reference in thrown keeps the object usable.
    theEnv->ExceptionClear();
    jclass cls = theEnv->GetObjectClass(thrown);
    // getName is declared by java.lang.Class, so its ID comes from there and the call is made on
    // cls, the exception's class object.
    jclass classClass = theEnv->FindClass("java/lang/Class");
    jmethodID getName = theEnv->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
    auto name = static_cast<jstring>(theEnv->CallObjectMethod(cls, getName));
    std::string result = engine::bridge::jni::hostStringToUtf8(theEnv, name);
    theEnv->DeleteLocalRef(name);
    theEnv->DeleteLocalRef(classClass);
    theEnv->DeleteLocalRef(cls);
    theEnv->DeleteLocalRef(thrown);
    // "?" stands for an exception with an empty name, since "" means that none was pending.
    return result.empty() ? "?" : result;
}

}  // namespace jvm
