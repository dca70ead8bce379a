/*
 * Passes the chooser's requests to the host's ImagePicker class and registers the callback that
 * brings the saved path back. Both directions take their class from ClassPath(), so requests and
 * reports name the same one.
 */
#include "game/platform/image_picker_host.h"

#include <utility>

#include "engine/bridge/bridge.h"
#include "game/platform/host_class.h"

void ImagePickerHost::openPhoto() {
    engine::bridge::callStaticVoid(ClassPath(), "openPhoto", "()V");
}

void ImagePickerHost::openCamera() {
    engine::bridge::callStaticVoid(ClassPath(), "openCamera", "()V");
}

void ImagePickerHost::RegisterImageSavedCallback(std::function<void(const std::string&)> callback) {
    engine::bridge::registerNativeCallback(ClassPath(), ImageSavedMethod, std::move(callback));
}

std::string ImagePickerHost::ClassPath() {
    return HostClass("ImagePicker");
}
