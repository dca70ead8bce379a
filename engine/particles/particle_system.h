#pragma once
// A particle effect: a node that emits small pictures which fly, spin, grow or shrink and
// change colour until they die, as its effect file describes (see ParticleConfig).
//
// By default particles live in the parent's space: once emitted they stay where they were
// born, so an emitter moved by an action leaves a trail. Relative particles follow the node.
// The effect advances in the node's per-frame update (no timers), and draws its particles from
// a generator of its own, seeded per system, so effects never disturb the game's random
// numbers and the same seed gives the same particles.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/texture.h"
#include "engine/particles/particle_config.h"

namespace engine {

struct Particle {
    Vec2 origin;    // where the emitter was at birth (parent space; zero when relative)
    Vec2 offset;    // from the origin
    Vec2 velocity;  // units per second
    float radialAcceleration = 0, tangentialAcceleration = 0;
    ParticleColor color, colorPerSecond;
    float size = 0, sizePerSecond = 0;
    float rotation = 0, rotationPerSecond = 0;
    float timeToLive = 0;
    Vec2 position() const { return origin + offset; }
};

enum class ParticlePositionType { Free, Relative };

// A small, fast generator (SplitMix64) so effects carry their own reproducible sequence.
class ParticleRandom {
  public:
    explicit ParticleRandom(std::uint64_t seed = 0) : state_(seed) {}
    void seed(std::uint64_t seed) { state_ = seed; }
    std::uint64_t next();
    // Uniform in [-1, 1).
    float minusOneToOne();

  private:
    std::uint64_t state_;
};

class ParticleSystem : public Node {
  public:
    ParticleSystem();  // empty: never emits
    explicit ParticleSystem(const ParticleConfig& config, const std::string& file = "");
    // A missing or malformed file logs one line and gives an empty system.
    static ParticleSystem* create(const std::string& file);
    static ParticleSystem* createWithConfig(const ParticleConfig& config) {
        return make<ParticleSystem>(config);
    }

    const ParticleConfig& config() const { return config_; }
    const std::string& file() const { return file_; }

    // Restarts the sequence of random draws (the default seed comes from the file name).
    void setSeed(std::uint64_t seed) { random_.seed(seed); }
    void setPositionType(ParticlePositionType type) { positionType_ = type; }
    ParticlePositionType getPositionType() const { return positionType_; }
    // Once emission has ended and the last particle died, the system leaves its parent.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    // Stops emitting; living particles finish their lives.
    void stopSystem() { active_ = false; }
    // Starts again from no particles and the beginning of the duration.
    void resetSystem();
    bool isActive() const { return active_; }
    std::size_t getParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    Texture* getTexture() const { return texture_.get(); }

    void onEnter() override;
    void update(float dt) override;
    void visit(RenderQueue& queue, const Affine& parentWorld) override;
    const char* typeName() const override { return "ParticleSystem"; }
    std::string describeFile() const override { return file_; }

  private:
    void emit(float age);
    void integrate(Particle& p, float dt) const;
    void drawParticles(RenderQueue& queue, const Affine& space) const;

    ParticleConfig config_;
    std::string file_;
    Ptr<Texture> texture_;
    ParticleRandom random_;
    std::vector<Particle> particles_;
    ParticlePositionType positionType_ = ParticlePositionType::Free;
    double elapsed_ = 0;              // seconds since the start
    std::uint64_t emittedTotal_ = 0;  // emissions due so far (kept or dropped)
    bool active_ = false;
    bool autoRemove_ = false;
};

}  // namespace engine
