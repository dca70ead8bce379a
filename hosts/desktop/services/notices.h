#pragma once
// Short messages from the host shown at the foot of the window for a few seconds (the share
// link was copied, there is no camera, a dropped file was not a picture), and the standing
// note while the pretend connection is off.

#include <string>

namespace desktop {

class Notices {
  public:
    void show(const std::string& text, double seconds = 3.0);
    void update(double dt);
    // The message on screen now, or "".
    const std::string& current() const { return text_; }
    // Bumped whenever the message changes, so the overlay redraws its label only then.
    unsigned revision() const { return revision_; }

  private:
    std::string text_;
    double left_ = 0;
    unsigned revision_ = 0;
};

}  // namespace desktop
