/*
 * Connects the bridge to Java through JNI, in both directions. Going out, JniBackend::findStatic()
 * reduces the signature to a Shape, resolves the class and method, and returns a JniStaticMethod
 * that converts arguments by that Shape and turns the result into a bool. Coming in,
 * bindNativeString() registers one of a fixed set of C functions, each tied to a slot naming the
 * Java method, and deliver() hands the text to deliverNativeCallback(). The VM pointer must be
 * set, as install() does, before lookups or bindings can succeed; slotMutex guards the slots.
 */
#include "engine/bridge/jni/jni_backend.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/bridge/jni/jni_strings.h"

namespace engine::bridge::jni {

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

JavaVM* theVm = nullptr;

// The shape of a method descriptor, reduced to what a call needs to know: 'Z' 'B' 'C' 'S' 'I'
// 'J' 'F' 'D' for primitives, 'T' for java.lang.String, 'L' for any other reference, 'V' for a
// void result.
struct Shape {
    std::vector<char> params;
    char result = 'V';
};

// Reads one type starting at i and, on success, leaves i just past it. For "[[I" it skips both
// brackets, sets kind to 'L' and moves i by 3; "Ljava/lang/String;" gives 'T', but an array of it
// gives 'L'. 'V' is refused, so it cannot be a parameter or an array element.
bool parseType(const std::string& sig, std::size_t& i, char& kind) {
    if (i >= sig.size()) return false;
    const char c = sig[i];
    if (c == 'L' || c == '[') {
        const bool array = c == '[';
        while (i < sig.size() && sig[i] == '[') ++i;
        if (i >= sig.size()) return false;
        if (sig[i] == 'L') {
            const std::size_t end = sig.find(';', i);
            if (end == std::string::npos) return false;
            kind = !array && sig.compare(i, end - i + 1, "Ljava/lang/String;") == 0 ? 'T' : 'L';
            i = end + 1;
            return true;
        }
        if (std::string_view("ZBCSIJFD").find(sig[i]) == std::string_view::npos) return false;
        kind = 'L';
        ++i;
        return true;
    }
    if (std::string_view("ZBCSIJFD").find(c) == std::string_view::npos) return false;
    kind = c;
    ++i;
    return true;
}

// Accepts a descriptor only if it is complete and nothing follows it. "(ILjava/lang/String;)Z"
// yields the params 'I' and 'T' and the result 'Z'. After a failure the shape may be partly filled
// and must be discarded.
bool parseSignature(const std::string& sig, Shape& shape) {
    if (sig.empty() || sig[0] != '(') return false;
    std::size_t i = 1;
    while (i < sig.size() && sig[i] != ')') {
        char kind = 0;
        if (!parseType(sig, i, kind)) return false;
        shape.params.push_back(kind);
    }
    if (i >= sig.size()) return false;
    ++i;  // ')'
    if (i < sig.size() && sig[i] == 'V') {
        shape.result = 'V';
        ++i;
    } else if (!parseType(sig, i, shape.result)) {
        return false;
    }
    return i == sig.size();
}

bool hasNul(const std::string& s) {
    return s.find('\0') != std::string::npos;
}

// Owns the local reference class_ and is tied to the JNIEnv it was made with. Both belong to one
// thread, so lookup, calls and destruction must happen on the same thread. Copying is off because
// two owners would delete the same reference.
class JniStaticMethod final : public StaticMethod {
  public:
    JniStaticMethod(JNIEnv* env, jclass cls, jmethodID id, Shape shape, std::string name)
        : env_(env), class_(cls), id_(id), shape_(std::move(shape)), name_(std::move(name)) {}
    ~JniStaticMethod() override { env_->DeleteLocalRef(class_); }

    JniStaticMethod(const JniStaticMethod&) = delete;
    JniStaticMethod& operator=(const JniStaticMethod&) = delete;

    void callVoid(std::span<const Arg> args) override { call(args); }
    bool callBool(std::span<const Arg> args) override { return call(args); }

  private:
    // Calls with the result function that matches the descriptor (the VM requires it) and
    // answers whether the result was non-zero / non-null.
    bool call(std::span<const Arg> args);
    bool invoke(const jvalue* values);

    JNIEnv* env_;
    jclass class_;
    jmethodID id_;
    Shape shape_;
    std::string name_;  // "class.method(signature)", for messages
};

// Converts all arguments before the host method runs, so a mismatch skips the call and answers
// false. Strings created on the way are local references, released on each return that follows.
bool JniStaticMethod::call(std::span<const Arg> args) {
    if (args.size() != shape_.params.size()) {
        std::fprintf(stderr, "bridge: %s takes %zu arguments, got %zu; call skipped\n",
                     name_.c_str(), shape_.params.size(), args.size());
        return false;
    }
    std::vector<jvalue> values(args.size());
    std::vector<jstring> strings;
    strings.reserve(args.size());
    const auto releaseStrings = [&] {
        for (jstring s : strings) env_->DeleteLocalRef(s);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Text fits only 'T', and a 32-bit integer only the integral kinds and 'Z'. Parameters of
        // kind 'F', 'D' or 'L' match neither branch, so a method that has one is never called.
        const char kind = shape_.params[i];
        if (const auto* text = std::get_if<std::string>(&args[i]); text && kind == 'T') {
            jstring s = newHostString(env_, *text);
            if (!s) {
                std::fprintf(stderr, "bridge: no memory for a text argument of %s; call skipped\n",
                             name_.c_str());
                releaseStrings();
                return false;
            }
            strings.push_back(s);
            values[i].l = s;
        } else if (const auto* number = std::get_if<std::int32_t>(&args[i]);
                   number && std::string_view("ZBCSIJ").find(kind) != std::string_view::npos) {
            switch (kind) {
                case 'Z':
                    values[i].z = *number != 0 ? JNI_TRUE : JNI_FALSE;
                    break;
                case 'B':
                    // The narrowing casts keep the low bits instead of rejecting large values: 300
                    // passed to a byte parameter arrives as 44, and -1 passed to a char parameter
                    // as 65535.
                    values[i].b = static_cast<jbyte>(*number);
                    break;
                case 'C':
                    values[i].c = static_cast<jchar>(*number);
                    break;
                case 'S':
                    values[i].s = static_cast<jshort>(*number);
                    break;
                case 'I':
                    values[i].i = *number;
                    break;
                default:
                    values[i].j = *number;
                    break;
            }
        } else {
            std::fprintf(stderr, "bridge: argument %zu of %s has the wrong type; call skipped\n",
                         i + 1, name_.c_str());
            releaseStrings();
            return false;
        }
    }
    const bool answer = invoke(values.data());
    // Checked before the answer is used, since the value a JNI call returns means nothing after a
    // throw.
    if (env_->ExceptionCheck()) {
        // A throwing host method must not leave the exception pending for the next JNI call.
        env_->ExceptionClear();
        std::fprintf(stderr, "bridge: %s threw an exception; its answer counts as false\n",
                     name_.c_str());
        releaseStrings();
        return false;
    }
    releaseStrings();
    return answer;
}

// Void answers false, which callVoid() ignores. Kinds 'T' and 'L' both reach the default case,
// where only presence counts, so the returned reference is deleted at once.
bool JniStaticMethod::invoke(const jvalue* v) {
    switch (shape_.result) {
        case 'V':
            env_->CallStaticVoidMethodA(class_, id_, v);
            return false;
        case 'Z':
            return env_->CallStaticBooleanMethodA(class_, id_, v) != JNI_FALSE;
        case 'B':
            return env_->CallStaticByteMethodA(class_, id_, v) != 0;
        case 'C':
            return env_->CallStaticCharMethodA(class_, id_, v) != 0;
        case 'S':
            return env_->CallStaticShortMethodA(class_, id_, v) != 0;
        case 'I':
            return env_->CallStaticIntMethodA(class_, id_, v) != 0;
        case 'J':
            return env_->CallStaticLongMethodA(class_, id_, v) != 0;
        case 'F':
            return env_->CallStaticFloatMethodA(class_, id_, v) != 0.0f;
        case 'D':
            return env_->CallStaticDoubleMethodA(class_, id_, v) != 0.0;
        default: {
            jobject result = env_->CallStaticObjectMethodA(class_, id_, v);
            const bool present = result != nullptr;
            if (result) env_->DeleteLocalRef(result);
            return present;
        }
    }
}

// Native methods are plain C functions that learn nothing of which Java method they stand
// for, so each bound method gets its own function: one instantiation per slot.
struct NativeSlot {
    std::string classPath, method;
};
constexpr std::size_t kSlots = 8;
std::array<NativeSlot, kSlots> slots;
std::size_t slotsUsed = 0;
std::mutex slotMutex;

void deliver(std::size_t slot, JNIEnv* env, jstring text) {
    if (!text) return;  // no payload
    NativeSlot target;
    {
        std::lock_guard lock(slotMutex);
        // Copying the names lets the lock go before the handler runs, so a handler may itself bind
        // a method without deadlocking.
        target = slots[slot];
    }
    std::string utf8 = hostStringToUtf8(env, text);
    try {
        deliverNativeCallback(target.classPath, target.method, utf8);
    } catch (...) {
        // An exception must never unwind into the VM's frames.
        std::fprintf(stderr, "bridge: the handler of %s.%s failed\n", target.classPath.c_str(),
                     target.method.c_str());
    }
}

// The slot number is compiled into each instantiation, as the VM passes only the environment, the
// class and the text.
template <std::size_t Slot>
void JNICALL nativeString(JNIEnv* env, jclass, jstring text) {
    deliver(Slot, env, text);
}

// Expands the indices 0 to 7 into nativeString<0> to nativeString<7>, so element n of the array
// serves slot n.
template <std::size_t... Slot>
std::array<void*, kSlots> nativeFunctions(std::index_sequence<Slot...>) {
    return {reinterpret_cast<void*>(&nativeString<Slot>)...};
}
const std::array<void*, kSlots> slotFunctions = nativeFunctions(std::make_index_sequence<kSlots>());

JniBackend& theBackend() {
    static JniBackend backend;
    return backend;
}

}  // namespace

void setJavaVM(JavaVM* vm) {
    theVm = vm;
}

JavaVM* javaVM() {
    return theVm;
}

// Asks for the existing environment first and attaches only on JNI_EDETACHED; any other failure,
// such as an unsupported JNI version, gives nullptr.
JNIEnv* threadEnv() {
    if (!theVm) return nullptr;
    void* env = nullptr;
    const jint state = theVm->GetEnv(&env, kJniVersion);
    if (state == JNI_EDETACHED) {
        if (theVm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    } else if (state != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

std::unique_ptr<StaticMethod> JniBackend::findStatic(const std::string& classPath,
                                                     const std::string& method,
                                                     const std::string& signature) {
    JNIEnv* env = threadEnv();
    if (!env) return nullptr;
    Shape shape;
    // JNI takes the names as C strings: a NUL inside would name another class or method.
    if (hasNul(classPath) || hasNul(method) || !parseSignature(signature, shape)) return nullptr;

    jclass cls = env->FindClass(classPath.c_str());
    if (env->ExceptionCheck() || !cls) {  // NoClassDefFoundError and its causes
        // Most JNI functions must not be called while an exception is pending, so it is cleared
        // before the miss is reported.
        env->ExceptionClear();
        if (cls) env->DeleteLocalRef(cls);
        return nullptr;
    }
    jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (env->ExceptionCheck() || !id) {  // NoSuchMethodError, or a failing class initializer
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        return nullptr;
    }
    // The method object takes over cls and deletes it in its destructor; the failing exits above
    // release it themselves.
    return std::make_unique<JniStaticMethod>(env, cls, id, std::move(shape),
                                             classPath + "." + method + signature);
}

void install(JavaVM* vm) {
    setJavaVM(vm);
    setBackend(&theBackend());
}

// Leaves a backend set by someone else in place, and keeps the VM pointer, so threadEnv() can
// still work afterwards.
void uninstall() {
    if (backend() == &theBackend()) setBackend(nullptr);
}

// Works in three steps: claims a slot under the lock, registers that slot's function without the
// lock, and tries to give the slot back if registration failed. Binding the same pair again reuses
// its slot, so repeats do not use up the table.
bool bindNativeString(const std::string& classPath, const std::string& method) {
    JNIEnv* env = threadEnv();
    if (!env || hasNul(classPath) || hasNul(method)) return false;

    // Reserve the slot before the VM can call through it.
    std::size_t slot = 0;
    bool fresh = false;
    {
        std::lock_guard lock(slotMutex);
        while (slot < slotsUsed &&
               (slots[slot].classPath != classPath || slots[slot].method != method)) {
            ++slot;
        }
        if (slot == kSlots) {
            std::fprintf(stderr, "bridge: no room to bind %s.%s\n", classPath.c_str(),
                         method.c_str());
            return false;
        }
        if (slot == slotsUsed) {
            slots[slot] = {classPath, method};
            ++slotsUsed;
            fresh = true;
        }
    }

    bool bound = false;
    jclass cls = env->FindClass(classPath.c_str());
    if (!env->ExceptionCheck() && cls) {
        static const char kSignature[] = "(Ljava/lang/String;)V";
        const JNINativeMethod native{const_cast<char*>(method.c_str()),
                                     const_cast<char*>(kSignature), slotFunctions[slot]};
        const jint status = env->RegisterNatives(cls, &native, 1);
        bound = !env->ExceptionCheck() && status == JNI_OK;
    }
    env->ExceptionClear();  // NoClassDefFoundError, or NoSuchMethodError for a missing native
    if (cls) env->DeleteLocalRef(cls);

    // Only a slot claimed by this call is given back, as one found by name may already serve a
    // bound method.
    if (!bound && fresh) {
        std::lock_guard lock(slotMutex);
        // Slots cannot be shifted, since each index is fixed in its function. If this call took
        // slot 2 and another thread has since taken 3, slotsUsed is 4 and slot 2 stays reserved; a
        // retry with the same names finds it again.
        if (slot + 1 == slotsUsed) {
            slots[slot] = {};
            --slotsUsed;
        }
    }
    return bound;
}

jint onLoad(JavaVM* vm) {
    install(vm);
    return kJniVersion;
}

}  // namespace engine::bridge::jni
