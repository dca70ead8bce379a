#pragma once
// Local notifications and the level-tracking message. What the integers mean is the host's
// business; they are passed on unchanged, the text as a host string.

#include <string>

class LocalNotification {
  public:
    static void show(const std::string& text, int first, int second);
    static void cancel(int id);
    static void LevelTrack(const std::string& text, int first, int second);
};
