// Entry point of the library when the phone's Java VM loads it (System.loadLibrary).

#include <jni.h>

#include "engine/bridge/jni/jni_backend.h"
#include "game/platform/image_picker_host.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    const jint version = engine::bridge::jni::onLoad(vm);
    // Without the bound native the host's saved-photo report would throw in Java; the game
    // still runs, only the photo never arrives.
    engine::bridge::jni::bindNativeString(ImagePickerHost::ClassPath(),
                                          ImagePickerHost::ImageSavedMethod);
    return version;
}
