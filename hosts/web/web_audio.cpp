/*
 * Passes sound calls on to the page's functions, which act on all sounds at once when pausing,
 * resuming or stopping.
 */
#include "hosts/web/web_audio.h"

#include <algorithm>

#include "engine/io/file_utils.h"

extern "C" {
int veska_audio_play(const char* path, int loop, float volume);
void veska_audio_pause(int paused);
void veska_audio_stop();
}

namespace web {

int WebAudio::play(const std::string& file, bool loop, float volume) {
    std::string path = engine::FileUtils::shared().fullPathFor(file);
    if (path.empty()) return -1;
    // A refusal by the page returns -1 and uses up no id; successful plays count up from 1.
    if (!veska_audio_play(path.c_str(), loop ? 1 : 0, std::clamp(volume, 0.0f, 1.0f))) return -1;
    return nextId_++;
}

void WebAudio::pauseAll() {
    veska_audio_pause(1);
}
void WebAudio::resumeAll() {
    veska_audio_pause(0);
}
void WebAudio::stopAll() {
    veska_audio_stop();
}

}  // namespace web
