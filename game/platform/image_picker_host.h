#pragma once
// The host side of the photo chooser: the host opens its gallery or camera, saves the picture
// to a file and reports the file's path through the native method onImageSaved(String) of its
// class ImagePicker, on the main thread.

#include <functional>
#include <string>

class ImagePickerHost {
  public:
    static void openPhoto();
    static void openCamera();

    // Receives each saved path, before the host's call returns. Registering again replaces
    // the callback; an empty one stops listening.
    static void RegisterImageSavedCallback(std::function<void(const std::string&)> callback);

    // Where the host's report arrives: its class path and native method, for the host glue that
    // binds or delivers it.
    static std::string ClassPath();
    static constexpr const char* ImageSavedMethod = "onImageSaved";
};
