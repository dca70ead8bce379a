#pragma once
// The photo chooser: a dimming overlay with a panel of three buttons (gallery, camera, avatar
// list) over the running screen. The host picks or takes the photo, saves it and reports the
// file's path through onImageSaved, which becomes the custom event "ImagePickerEvent"; the
// stored listener then gets the path.
//
// A second call while a chooser is still being built (its first 0.1 s) builds nothing more: the
// chooser on its way is kept and only the listener is replaced, so one overlay is never placed
// twice.

#include <functional>
#include <string>

namespace engine {
class LayerColor;
class CustomListener;
class Sprite;
class Menu;
}  // namespace engine

class ImagePicker {
  public:
    using Listener = std::function<void(std::string)>;

    static ImagePicker* getInstance();
    static void destoryInstance();

    // Shows the chooser, then keeps `listener` in place of any earlier one.
    void callImagePickerWithPhotoAndCamera(Listener listener);
    void setListener(Listener listener);
    void removeListener();
    // Builds the overlay and schedules its entrance 0.1 s later.
    void init();

    static void openPhoto();
    static void openCamera();

    // For tests and the driver: the chooser is on screen / on its way.
    bool isShown() const { return shown_; }
    bool isPending() const { return overlay_ != nullptr && !shown_; }
    engine::LayerColor* overlay() const { return overlay_; }

    static constexpr const char* kEventName = "ImagePickerEvent";
    static constexpr const char* kScheduleKey = "ImagePickerScheduleOnce";

  private:
    ImagePicker();
    ~ImagePicker();
    void close();
    void onSavedImage(const std::string* path);

    static ImagePicker* s_instance;

    engine::LayerColor* overlay_ = nullptr;  // counted while pending, then owned by the scene
    Listener listener_;
    engine::CustomListener* eventListener_ = nullptr;
    engine::Sprite* panel_ = nullptr;
    engine::Menu* menu_ = nullptr;
    bool shown_ = false;
};
