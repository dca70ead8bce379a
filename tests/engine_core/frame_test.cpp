// The one frame every host runs: its services, then time, then the drawing and presenting, in
// that order; a hidden window moves only the services; headless steps draw nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/context/context.h"
#include "engine/core/director.h"
#include "engine/core/frame.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

// Writes what a frame did into one log, in order.
struct Log {
    std::vector<std::string> lines;
};

// Keeps a reference to the log, which must outlive it.
class LoggingRenderer : public Renderer {
  public:
    explicit LoggingRenderer(Log& log) : log_(log) {}
    void render(const RenderQueue&, Size) override { log_.lines.push_back("draw"); }
    FrameStats lastFrame() const override { return {}; }

  private:
    Log& log_;
};

TEST(Frame, EachHostsFrameRunsItsPartsInOrder) {
    struct Case {
        const char* name;
        bool shown, draw;
        std::vector<std::string> expected;
    };
    // Time and drawing both depend on the window being shown: the minimised case asks for drawing
    // and still gets the services alone.
    const Case cases[] = {
        {"a window", true, true, {"services 0.5", "timer at 0.5", "draw", "present"}},
        {"headless stepping", true, false, {"services 0.5", "timer at 0.5"}},
        {"a minimised window", false, true, {"services 0.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scope is opened before the shared director is fetched, and the rounds need no
        // reset() between them.
        Context context;
        Context::Scope use(context);
        Log log;
        LoggingRenderer renderer(log);
        Director& d = Director::shared();
        d.setRenderer(&renderer);
        Scene* scene = Scene::create();
        d.runWithScene(scene);
        // Due exactly at the end of the single 0.5 s frame, so it fires in that frame if time
        // moves at all.
        scene->scheduleOnce(
            [&](float) {
                // to_string gives "0.500000"; three characters of it are enough to compare.
                log.lines.push_back("timer at " + std::to_string(toSeconds(d.now())).substr(0, 3));
            },
            0.5f, "t");
        FrameHost host;
        host.services = [&](double dt) {
            log.lines.push_back("services " + std::to_string(dt).substr(0, 3));
        };
        // Set in all three cases, so a missing "present" line is runFrame's decision and not a
        // missing callback.
        host.present = [&] { log.lines.push_back("present"); };
        host.shown = c.shown;
        host.draw = c.draw;
        // True means that the host should go on; the game has not ended in any of these cases.
        EXPECT_TRUE(runFrame(0.5, host));
        EXPECT_EQ(log.lines, c.expected);
        // The renderer is destroyed before the context, so the director has to let go of it first.
        d.setRenderer(nullptr);
    }
}

TEST(Frame, TellsTheHostWhenTheGameEnded) {
    Context context;
    Context::Scope use(context);
    Director& d = Director::shared();
    Scene* scene = Scene::create();
    d.runWithScene(scene);
    scene->scheduleOnce([&](float) { d.end(); }, 0.2f, "leave");
    // No services and no present are set, and a frame must manage without them.
    FrameHost host;
    EXPECT_TRUE(runFrame(0.1, host));
    // The second frame reaches 0.2 s, the timer ends the game, and that same frame already reports
    // it.
    EXPECT_FALSE(runFrame(0.1, host));
}

}  // namespace
}  // namespace engine
