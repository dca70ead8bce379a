#pragma once
// The photo chooser: a dimming overlay with a panel of three buttons (gallery, camera, avatar
// list) over the running screen. The host picks or takes the photo, saves it and reports the
// file's path through onImageSaved, which becomes the custom event "ImagePickerEvent"; the
// stored listener then gets the path.
//
// A second call while a chooser is still being built (its first 0.1 s) builds nothing more: the
// chooser on its way is kept and only the listener is replaced, so one overlay is never placed
// twice.
//
// The chooser holds counted references to its overlay, panel and menu: the screen under it
// may be replaced while it is open (the scene goes, and the overlay with it), and a later tap
// on the picture frame or a photo from the host then finds the overlay out of any scene and
// simply lets it go.

#include <functional>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/ui/menu.h"

namespace engine {
class CustomListener;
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
    bool isPending() const { return overlay_ && !shown_; }
    engine::LayerColor* overlay() const { return overlay_.get(); }

    static constexpr const char* kEventName = "ImagePickerEvent";
    static constexpr const char* kScheduleKey = "ImagePickerScheduleOnce";

  private:
    ImagePicker();
    ~ImagePicker();
    void close();
    void onSavedImage(const std::string* path);
    // Forgets the overlay at once (it has left its scene, or is being taken off).
    void drop();

    struct Instance;
    static Instance& instance();

    engine::Ptr<engine::LayerColor> overlay_;
    Listener listener_;
    engine::CustomListener* eventListener_ = nullptr;
    engine::Ptr<engine::Sprite> panel_;
    engine::Ptr<engine::Menu> menu_;
    bool shown_ = false;
};
