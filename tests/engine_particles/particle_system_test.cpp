/*
 * Drives particle systems headlessly through the shared director and checks what they read from
 * effect files, how many particles they emit, how those move and draw, and when they end. A test
 * either writes a property list to a scratch folder and loads it, or fills in a config by hand. It
 * then adds the system to the scene, steps time with explicit frame lengths and inspects the
 * result. The director is a process-wide singleton, so it is reset before and after each test.
 * Settings such as seed, position and auto-removal are applied before the frames they should
 * affect.
 */
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/random/random.h"

namespace engine {
namespace {

// Writes effect files into a scratch folder and runs each test on a fresh scene.
class ParticleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string, and its final value is the folder that was created.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "particle-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        Director::shared().reset();
        scene = Scene::create();
        Director::shared().runWithScene(scene);
        // A step of zero seconds adds no emission time, so the counts in the tests depend only on
        // the frames they run themselves.
        Director::shared().advance(0);
    }
    void TearDown() override {
        // The reset may end the scene's life, so the scene pointer must not be used after it. The
        // error_code overload below keeps a failed clean-up from throwing out of the teardown.
        Director::shared().reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A property list from "key" → raw value element pairs.
    std::string writeEffect(const std::string& name,
                            const std::vector<std::pair<std::string, std::string>>& entries) {
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<plist version=\"1.0\">\n<dict>\n";
        // Values go in as raw XML with no escaping, so a caller passes a complete element, as
        // real(), integer() and color() build it. This also lets a test supply an element of the
        // wrong type.
        for (const auto& [k, v] : entries) xml += "  <key>" + k + "</key>" + v + "\n";
        xml += "</dict>\n</plist>\n";
        return writeRaw(name, xml);
    }
    std::string writeRaw(const std::string& name, const std::string& content) {
        std::string path = dir + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the content is
        // flushed before the caller opens the path. Writing the same name twice replaces the
        // earlier file.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // std::to_string writes six decimals, so 0.8f becomes 0.800000 and anything smaller than half
    // a millionth would turn into zero.
    static std::string real(double v) { return "<real>" + std::to_string(v) + "</real>"; }
    static std::string integer(int v) { return "<integer>" + std::to_string(v) + "</integer>"; }
    static std::string color(float r, float g, float b, float a) {
        return "<array>" + real(r) + real(g) + real(b) + real(a) + "</array>";
    }
    // Simulated time is count × dt, independent of the real clock: the default step makes 60 calls
    // one second and 30 calls half a second.
    static void frames(int count, double dt = 1.0 / 60) {
        for (int i = 0; i < count; ++i) Director::shared().advance(dt);
    }
    // A steady fountain: `rate` a second, long-lived unless told otherwise.
    ParticleSystem* fountain(float rate, int max = 1000, float life = 100, float duration = -1) {
        ParticleConfig c;
        c.maxParticles = max;
        c.emissionRate = rate;
        c.lifespan = life;
        c.duration = duration;
        c.speed = 100;
        c.speedVariance = 50;
        c.angleVariance = 180;
        c.positionVarianceX = 20;
        // The returned pointer is a plain one, to be used while the scene keeps the system as a
        // child. A test that expects the system to leave the scene by itself holds it in a Ptr as
        // well.
        auto* ps = ParticleSystem::createWithConfig(c);
        scene->addChild(ps);
        return ps;
    }

    std::string dir;
    // Borrowed: the fixture does not release it, and SetUp replaces it for each test.
    Scene* scene = nullptr;
};

TEST_F(ParticleTest, EffectFileKeysAreRead) {
    std::string path =
        writeEffect("coins.plist", {{"texture", "<string>Coin_Particle.png</string>"},
                                    {"maxParticles", integer(120)},
                                    {"duration", real(1.5)},
                                    {"emissionRate", real(80)},
                                    {"lifespan", real(0.8)},
                                    {"lifespanVariance", real(0.2)},
                                    {"angle", real(270)},
                                    {"angleVariance", real(30)},
                                    {"speed", real(300)},
                                    {"speedVariance", real(40)},
                                    {"gravityX", real(5)},
                                    {"gravityY", real(-900)},
                                    {"positionVarianceX", real(12)},
                                    {"positionVarianceY", real(6)},
                                    {"startSize", real(40)},
                                    {"startSizeVariance", real(4)},
                                    {"endSize", real(10)},
                                    {"endSizeVariance", real(2)},
                                    {"startColor", color(1, 0.8f, 0.2f, 1)},
                                    {"startColorVariance", color(0, 0.1f, 0, 0)},
                                    {"endColor", color(1, 0.5f, 0, 0)},
                                    {"endColorVariance", color(0, 0, 0.1f, 0)},
                                    {"rotationStart", real(10)},
                                    {"rotationStartVariance", real(5)},
                                    {"rotationEnd", real(180)},
                                    {"rotationEndVariance", real(15)},
                                    {"radialAcceleration", real(-50)},
                                    {"tangentialAcceleration", real(25)},
                                    {"blendAdditive", "<true/>"}});
    auto* ps = ParticleSystem::create(path);
    const ParticleConfig& c = ps->config();
    EXPECT_EQ(c.texture, "Coin_Particle.png");
    EXPECT_EQ(c.maxParticles, 120);
    struct Field {
        const char* key;
        float got, want;
    };
    // The colours are sampled by one component each. For startColor that is green, 0.8 between a
    // red of 1 and a blue of 0.2, so components read in the wrong order would show.
    const Field fields[] = {
        {"duration", c.duration, 1.5f},
        {"emissionRate", c.emissionRate, 80},
        {"lifespan", c.lifespan, 0.8f},
        {"lifespanVariance", c.lifespanVariance, 0.2f},
        {"angle", c.angle, 270},
        {"angleVariance", c.angleVariance, 30},
        {"speed", c.speed, 300},
        {"speedVariance", c.speedVariance, 40},
        {"gravityX", c.gravityX, 5},
        {"gravityY", c.gravityY, -900},
        {"positionVarianceX", c.positionVarianceX, 12},
        {"positionVarianceY", c.positionVarianceY, 6},
        {"startSize", c.startSize, 40},
        {"startSizeVariance", c.startSizeVariance, 4},
        {"endSize", c.endSize, 10},
        {"endSizeVariance", c.endSizeVariance, 2},
        {"rotationStart", c.rotationStart, 10},
        {"rotationStartVariance", c.rotationStartVariance, 5},
        {"rotationEnd", c.rotationEnd, 180},
        {"rotationEndVariance", c.rotationEndVariance, 15},
        {"radialAcceleration", c.radialAcceleration, -50},
        {"tangentialAcceleration", c.tangentialAcceleration, 25},
        {"startColor.g", c.startColor.g, 0.8f},
        {"startColorVariance.g", c.startColorVariance.g, 0.1f},
        {"endColor.a", c.endColor.a, 0},
        {"endColorVariance.b", c.endColorVariance.b, 0.1f},
    };
    // The values have passed through decimal text, so the comparison allows a few units in the
    // last place. The key is printed because the loop gives each failure the same source line.
    for (const auto& f : fields) EXPECT_FLOAT_EQ(f.got, f.want) << f.key;
    EXPECT_TRUE(c.blendAdditive);
    EXPECT_EQ(ps->describeFile(), path);
}

TEST_F(ParticleTest, MissingAndOddKeysKeepDefaults) {
    std::string path = writeEffect("odd.plist", {{"maxParticles", integer(50)},
                                                 {"lifespan", real(2)},
                                                 {"speed", "<string>fast</string>"},
                                                 {"startColor", color(1, 1, 1, 1) + ""},
                                                 {"endColor", "<array><real>1</real></array>"},
                                                 {"startSize", real(-5)}});
    const ParticleConfig& c = ParticleSystem::create(path)->config();
    // A config built without a file serves as the reference, so the endColor check keeps following
    // the default if that is ever changed.
    ParticleConfig defaults;
    EXPECT_FLOAT_EQ(c.emissionRate, 25);  // no rate given: keeps the pool full, 50 / 2 s
    EXPECT_FLOAT_EQ(c.duration, -1);
    EXPECT_FLOAT_EQ(c.speed, 0);               // text that is no number
    EXPECT_EQ(c.endColor, defaults.endColor);  // not four components
    EXPECT_FALSE(c.blendAdditive);
    EXPECT_TRUE(c.texture.empty());
}

TEST_F(ParticleTest, MissingOrMalformedFileGivesAnEmptySystem) {
    // Four different failures: no such file, XML with unclosed elements, well-formed XML whose
    // root holds an array instead of a dictionary, and a file of zero bytes.
    const std::string bad[] = {
        dir + "/nowhere.plist",
        writeRaw("broken.plist", "<plist><dict><key>maxParticles</key><integer>5</dict>"),
        writeRaw("array.plist", "<plist version=\"1.0\"><array/></plist>"),
        writeRaw("empty.plist", ""),
    };
    for (const auto& file : bad) {
        SCOPED_TRACE(file);
        Ptr<ParticleSystem> ps(ParticleSystem::create(file));  // held: it removes itself
        ps->setAutoRemoveOnFinish(true);
        scene->addChild(ps.get());
        frames(30);
        EXPECT_EQ(ps->getParticleCount(), 0u);
        EXPECT_FALSE(ps->isActive());
        EXPECT_EQ(ps->getParent(), nullptr);  // finished at once, so it went away
    }
}

TEST_F(ParticleTest, EmissionFollowsTheRateWhateverTheFrameLength) {
    struct Case {
        const char* name;
        float rate;
        int max;
        float life, duration;
        double seconds, frame;
        std::size_t alive;
    };
    // The expected count is rate × time, cut by the pool, the duration or the lifespan. At 100 a
    // second the pool of 25 is full after a quarter of a second, and a duration of 0.5 s at 10 a
    // second yields 5. The last two cases must agree although 0.41 s spans about four births, so
    // birth times within a frame have to count.
    const Case cases[] = {
        {"ten a second at 60 fps", 10, 1000, 100, -1, 1.0, 1.0 / 60, 10},
        {"ten a second in one long frame", 10, 1000, 100, -1, 1.0, 1.0, 10},
        {"ten a second at 30 fps", 10, 1000, 100, -1, 2.0, 1.0 / 30, 20},
        {"pool limit", 100, 25, 100, -1, 1.0, 1.0 / 60, 25},
        {"emission stops after the duration", 10, 1000, 100, 0.5f, 2.0, 1.0 / 60, 5},
        // Born every 0.1 s, living 0.5 s: at 2.05 s those born at 1.6 ... 2.0 are alive.
        {"old particles die", 10, 1000, 0.5f, -1, 2.05, 1.0 / 60, 5},
        {"old particles die, long frames", 10, 1000, 0.5f, -1, 2.05, 0.41, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* ps = fountain(c.rate, c.max, c.life, c.duration);
        // Rounded rather than truncated, because a quotient such as 2.05 / 0.41 may land just
        // under 5 and lose a whole frame. At 60 fps, 2.05 s is exactly 123 steps.
        int steps = static_cast<int>(std::lround(c.seconds / c.frame));
        frames(steps, c.frame);
        EXPECT_EQ(ps->getParticleCount(), c.alive);
        // Taken out so that the next case does not also step and carry along this one's particles.
        ps->removeFromParent();
    }
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
    auto run = [&](std::uint64_t seed) {
        auto* ps = fountain(30);
        // The seed has to be set before the first frame, since particles born earlier would
        // already have used random numbers from another sequence.
        ps->setSeed(seed);
        frames(45);
        std::vector<Vec2> at;
        // Positions are compared exactly, which works because the runs use identical step lengths.
        // 45 frames are 0.75 s, so at 30 a second about 22 particles take part.
        for (const auto& p : ps->particles()) at.push_back(p.position());
        ps->removeFromParent();
        return at;
    };
    auto first = run(7), again = run(7), other = run(8);
    // Without this check, two runs that emitted nothing would count as equal.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST_F(ParticleTest, EffectsDoNotTouchTheGamesRandomNumbers) {
    Random::shared().seed(99);
    // A separate generator with the same seed tells what the shared one must answer first. A
    // single number drawn from the shared one by the effect would shift its sequence.
    int expected = Random(99).uniformInt(0, 1000000);
    auto* ps = fountain(200);
    frames(30);
    // Makes sure that particles, with their random speeds and angles, were really born; otherwise
    // the next check would prove nothing.
    ASSERT_GT(ps->getParticleCount(), 0u);
    EXPECT_EQ(Random::shared().uniformInt(0, 1000000), expected);
}

TEST_F(ParticleTest, FreeParticlesStayWhereTheyWereBornWhenTheEmitterMoves) {
    ParticleConfig c;
    c.maxParticles = 10;
    c.emissionRate = 10;
    c.lifespan = 100;
    auto* ps = ParticleSystem::createWithConfig(c);
    ps->setPosition(100, 100);
    scene->addChild(ps);
    frames(1, 0.1);  // one particle, born at 0.1 s, standing still (speed 0)
    ASSERT_EQ(ps->getParticleCount(), 1u);
    ps->setPosition(500, 100);
    frames(1, 0.1);
    ASSERT_EQ(ps->getParticleCount(), 2u);
    std::vector<float> xs;
    for (const auto& p : ps->particles()) xs.push_back(p.position().x);
    // Sorted so that the test does not depend on the order in which the system stores its
    // particles. Exact floats are fine here because nothing moves the particles after birth.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{100, 500}));  // a trail: one left behind
}

TEST_F(ParticleTest, MotionFollowsSpeedAngleAndGravity) {
    ParticleConfig c;
    // A pool of one keeps a second particle from being born at 2 s, so index 0 below is surely the
    // one being followed.
    c.maxParticles = 1;
    c.emissionRate = 1;
    c.lifespan = 10;
    c.angle = 90;  // straight up
    c.speed = 100;
    c.gravityX = 40;
    auto* ps = ParticleSystem::createWithConfig(c);
    scene->addChild(ps);
    frames(1, 1.0);  // born at exactly 1 s, not moved yet
    ASSERT_EQ(ps->getParticleCount(), 1u);
    // Gravity acts over 100 small steps to stay near the formula: ½ × 40 × 1² = 20. Adding to the
    // speed before moving gives 20.2 at this step, inside the tolerance, but 22 with steps of 0.1
    // s, which would fail.
    frames(100, 0.01);  // one more second
    Vec2 p = ps->particles()[0].position();
    EXPECT_NEAR(p.y, 100, 0.5);
    EXPECT_NEAR(p.x, 20, 0.5);  // ½ g t², drifting right
}

TEST_F(ParticleTest, DrawsOneQuadPerParticleWithTheEffectsBlending) {
    std::string path = writeEffect("glow.plist", {{"maxParticles", integer(8)},
                                                  {"emissionRate", real(8)},
                                                  {"lifespan", real(10)},
                                                  {"startSize", real(30)},
                                                  {"startColor", color(1, 1, 1, 1)},
                                                  {"endColor", color(1, 1, 1, 1)},
                                                  {"blendAdditive", "<true/>"}});
    auto* ps = ParticleSystem::create(path);
    ps->setPosition(300, 200);
    scene->addChild(ps);
    // One second at 8 a second fills the pool of 8, and with a lifespan of 10 s none has died by
    // the time the frame is drawn.
    frames(60);
    Director::shared().drawFrame();
    const RenderQueue& q = Director::shared().lastQueue();
    ASSERT_EQ(q.quadCount(), 8u);
    for (const auto& cmd : q.commands) EXPECT_EQ(cmd.blend, BlendMode::Additive);
    // Each quad is 30 units square, centred on its particle.
    const Vertex* v = &q.vertices[0];
    // Vertex 1 lies across from vertex 0 in x and vertex 2 in y, so changing the vertex order
    // breaks these checks. The file gives no endSize, and the size is expected to hold at 30 as
    // the particle ages.
    EXPECT_NEAR(v[1].x - v[0].x, 30, 1e-3);
    EXPECT_NEAR(v[2].y - v[0].y, 30, 1e-3);
}

TEST_F(ParticleTest, FinishedSystemRemovesItselfWhenAsked) {
    auto* keep = fountain(20, 100, 0.1f, 0.2f);
    // Both systems have the same settings and differ only in the flag set below. The Ptr keeps
    // this one alive for the checks made after it has left the scene.
    Ptr<ParticleSystem> leave(fountain(20, 100, 0.1f, 0.2f));
    leave->setAutoRemoveOnFinish(true);
    frames(12);  // 0.2 s: emission over, the last ones still alive
    EXPECT_EQ(leave->getParent(), scene);
    EXPECT_FALSE(leave->isActive());
    // The last birth is at about 0.2 s and lives 0.1 s, so by 0.4 s both systems are empty. Being
    // inactive is not enough to leave the scene; the remaining particles must die first.
    frames(12);
    EXPECT_EQ(keep->getParent(), scene);
    EXPECT_EQ(keep->getParticleCount(), 0u);
    EXPECT_EQ(leave->getParent(), nullptr);
    EXPECT_EQ(scene->getChildren().size(), 1u);
}

TEST_F(ParticleTest, ResetStartsTheEffectOver) {
    auto* ps = fountain(10, 1000, 100, 0.5f);
    frames(60);
    EXPECT_FALSE(ps->isActive());
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0u);
    frames(60);
    // Five again, from 10 a second for 0.5 s. The first five live 100 s, so had the reset kept
    // them the count would be 10, and had it not restarted the duration it would be 0.
    EXPECT_EQ(ps->getParticleCount(), 5u);
}

}  // namespace
}  // namespace engine
