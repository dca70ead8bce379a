/*
 * Runs one particle effect: update ages the living particles, emits those that have come due and
 * may detach the node, and visit then turns what is left into textured quads. How many are due
 * follows from the total elapsed time, not from a per-frame remainder, so elapsed_ and
 * emittedTotal_ must be reset together. Newborn and older particles move through the same
 * integrate step. Configs loaded by file name come from a process-wide cache guarded by a mutex.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <optional>
#include <unordered_map>

#include "engine/io/file_utils.h"

namespace engine {

namespace {
std::uint64_t seedForName(const std::string& name) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    // Read as unsigned char, since a sign-extended byte above 127 would give another seed where
    // char is signed.
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Takes four draws in r, g, b, a order; changing their number or order shifts all later values for
// the same seed.
ParticleColor varied(const ParticleColor& base, const ParticleColor& variance,
                     ParticleRandom& random) {
    ParticleColor c;
    c.r = std::clamp(base.r + variance.r * random.minusOneToOne(), 0.0f, 1.0f);
    c.g = std::clamp(base.g + variance.g * random.minusOneToOne(), 0.0f, 1.0f);
    c.b = std::clamp(base.b + variance.b * random.minusOneToOne(), 0.0f, 1.0f);
    c.a = std::clamp(base.a + variance.a * random.minusOneToOne(), 0.0f, 1.0f);
    return c;
}
}  // namespace

std::uint64_t ParticleRandom::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 24 bits over 2^23 span 0 to just under 2: raw 0 gives -1 and raw 2^23 gives 0.
float ParticleRandom::minusOneToOne() {
    // 24 random bits: exactly representable, so the result is below 1.
    return static_cast<float>(next() >> 40) / static_cast<float>(1u << 23) - 1.0f;
}

ParticleSystem::ParticleSystem() : random_(seedForName("")) {}

ParticleSystem::ParticleSystem(const ParticleConfig& config, const std::string& file)
    : config_(config), file_(file), random_(seedForName(file)) {
    texture_ = Ptr<Texture>(config_.texture.empty() ? TextureCache::shared().white()
                                                    : TextureCache::shared().get(config_.texture));
    particles_.reserve(static_cast<std::size_t>(config_.maxParticles));
    // update relies on a positive rate, because a negative due count cannot be converted to an
    // unsigned integer.
    active_ = config_.maxParticles > 0 && config_.emissionRate > 0;
}

namespace {
// Each effect file is read and parsed once per process (the table starts its coin shower in
// every game), keyed by the file it was found as. A file that fails is tried again next time.
std::optional<ParticleConfig> configFor(const std::string& file, std::string* error) {
    static std::mutex mutex;
    static std::unordered_map<std::string, ParticleConfig> parsed;
    std::string path = FileUtils::shared().fullPathFor(file);
    std::lock_guard<std::mutex> lock(mutex);
    // Copied out while the lock is held, so callers keep no reference into the shared map.
    if (auto found = parsed.find(path); found != parsed.end()) return found->second;
    ValueMap map = readPlistDictionary(path.empty() ? file : path, error);
    // The message is the failure signal, so callers must pass a non-null, empty string.
    if (!error->empty()) return std::nullopt;
    return parsed.emplace(path, ParticleConfig::fromValueMap(map)).first->second;
}
}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& file) {
    std::string error;
    std::optional<ParticleConfig> config = configFor(file, &error);
    if (!config) {
        std::fprintf(stderr, "[particles] %s; the effect shows nothing\n", error.c_str());
        auto* empty = make<ParticleSystem>();
        empty->file_ = file;
        return empty;
    }
    return make<ParticleSystem>(*config, file);
}

// The generator is not reseeded, so a second run differs from the first; for an identical replay,
// call setSeed with the same value before each run.
void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emittedTotal_ = 0;
    active_ = config_.maxParticles > 0 && config_.emissionRate > 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// --- Simulation ---------------------------------------------------------------------------------

void ParticleSystem::update(float dt) {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0)) return;
    // Those alive already age first; the newborn of this frame are aged by how long ago in
    // the frame they were due, so the effect looks the same at any frame rate.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap and i stays put, so the moved one is aged in this
            // same pass. Draw order is not preserved.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        integrate(p, dt);
        ++i;
    }

    double end = elapsed_ + dt;
    if (active_) {
        // A negative duration means endless. Otherwise emission is cut at the duration: with
        // duration 1, a frame from 0.95 to 1.05 emits up to 1.
        double emitUntil = config_.duration >= 0 ? std::min<double>(end, config_.duration) : end;
        // Total due since the start: at rate 10, 2 by 0.25 s and 3 by 0.35 s, so that frame emits
        // one. The small term stops a product just under a whole number from being floored away.
        auto due = static_cast<std::uint64_t>(
            std::floor(static_cast<double>(config_.emissionRate) * emitUntil + 1e-9));
        // More due than the pool holds (a long frame): only the latest can still be alive.
        auto capacity = static_cast<std::uint64_t>(config_.maxParticles);
        if (due > emittedTotal_ + capacity) emittedTotal_ = due - capacity;
        for (std::uint64_t k = emittedTotal_ + 1; k <= due; ++k) {
            // Emission k falls at k / rate, so at rate 10 the third is born at 0.3 and enters a
            // frame ending at 0.35 aged 0.05.
            double bornAt = static_cast<double>(k) / config_.emissionRate;
            // An emission that finds the pool full is dropped but still counted, so no backlog
            // bursts out later.
            if (particles_.size() < capacity) emit(static_cast<float>(end - bornAt));
        }
        emittedTotal_ = std::max(emittedTotal_, due);
    }
    elapsed_ = end;
    // Checked after emitting, so the frame that reaches the duration still emits its share.
    if (config_.duration >= 0 && elapsed_ >= config_.duration) active_ = false;

    // Must stay last: leaving the parent may destroy this node, so no member may be touched
    // afterwards.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) removeFromParent();
}

void ParticleSystem::emit(float age) {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.lifespan + c.lifespanVariance * random_.minusOneToOne());
    p.origin = positionType_ == ParticlePositionType::Free ? getPosition() : Vec2{};
    // Braces evaluate left to right, which fixes x before y in the random sequence; plain function
    // arguments would not.
    p.offset = {c.positionVarianceX * random_.minusOneToOne(),
                c.positionVarianceY * random_.minusOneToOne()};
    float direction = radians(c.angle + c.angleVariance * random_.minusOneToOne());
    float speed = c.speed + c.speedVariance * random_.minusOneToOne();
    p.velocity = Vec2{std::cos(direction), std::sin(direction)} * speed;
    p.radialAcceleration = c.radialAcceleration;
    p.tangentialAcceleration = c.tangentialAcceleration;

    ParticleColor start = varied(c.startColor, c.startColorVariance, random_);
    ParticleColor finish = varied(c.endColor, c.endColorVariance, random_);
    float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * random_.minusOneToOne());
    // A negative end size keeps the start size for life, and takes no random draw.
    float endSize = c.endSize < 0
                        ? startSize
                        : std::max(0.0f, c.endSize + c.endSizeVariance * random_.minusOneToOne());
    float startSpin = c.rotationStart + c.rotationStartVariance * random_.minusOneToOne();
    float endSpin = c.rotationEnd + c.rotationEndVariance * random_.minusOneToOne();

    p.color = start;
    p.size = startSize;
    p.rotation = startSpin;
    if (p.timeToLive > 0) {
        // Uses the full lifetime, before age is subtracted, so values reach their finish at death:
        // size 10 to 30 over 2 s grows 10 per second.
        float inv = 1.0f / p.timeToLive;
        p.colorPerSecond = {(finish.r - start.r) * inv, (finish.g - start.g) * inv,
                            (finish.b - start.b) * inv, (finish.a - start.a) * inv};
        p.sizePerSecond = (endSize - startSize) * inv;
        p.rotationPerSecond = (endSpin - startSpin) * inv;
    }
    if (age > 0) {
        p.timeToLive -= age;
        // Born and dead within one frame: not stored, though its random draws are already spent.
        if (p.timeToLive <= 0) return;
        integrate(p, age);
    }
    particles_.push_back(p);
}

void ParticleSystem::integrate(Particle& p, float dt) const {
    Vec2 radial{};
    float distance = p.offset.length();
    // At the origin there is no outward direction, so radial and tangential pulls are zero and
    // gravity alone acts.
    if (distance > 0) radial = p.offset * (1.0f / distance);
    Vec2 tangential{-radial.y, radial.x};
    Vec2 accel = radial * p.radialAcceleration + tangential * p.tangentialAcceleration +
                 Vec2{config_.gravityX, config_.gravityY};
    // Velocity changes before the offset uses it: from rest, acceleration 10 over 0.1 s gives
    // velocity 1 and a move of 0.1.
    p.velocity += accel * dt;
    p.offset += p.velocity * dt;
    p.color.r += p.colorPerSecond.r * dt;
    p.color.g += p.colorPerSecond.g * dt;
    p.color.b += p.colorPerSecond.b * dt;
    p.color.a += p.colorPerSecond.a * dt;
    p.size = std::max(0.0f, p.size + p.sizePerSecond * dt);
    p.rotation += p.rotationPerSecond * dt;
}

// --- Drawing ------------------------------------------------------------------------------------

void ParticleSystem::visit(RenderQueue& queue, const Affine& parentWorld) {
    if (!isVisible()) return;
    Affine world = parentWorld * nodeToParentTransform();
    visitChildren(queue, world, true);
    // Free positions already include the node's position at birth, so applying world would add the
    // node's transform a second time.
    drawParticles(queue, positionType_ == ParticlePositionType::Free ? parentWorld : world);
    visitChildren(queue, world, false);
}

void ParticleSystem::drawParticles(RenderQueue& queue, const Affine& space) const {
    if (particles_.empty() || !texture_ || getOpacity() == 0) return;
    BlendMode blend = config_.blendAdditive ? BlendMode::Additive : BlendMode::Alpha;
    float opacity = getOpacity() / 255.0f;
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        Color4B col{channel(p.color.r), channel(p.color.g), channel(p.color.b),
                    channel(p.color.a * opacity)};
        if (col.a == 0) continue;
        float h = p.size / 2;
        // Clockwise on screen, as node rotation.
        float cs = std::cos(radians(p.rotation)), sn = std::sin(radians(p.rotation));
        Vec2 c = p.position();
        auto corner = [&](float x, float y) {
            // At 90 degrees the offset (1, 0) turns to (0, -1), which is clockwise with y up.
            return space.apply({c.x + x * cs + y * sn, c.y - x * sn + y * cs});
        };
        queue.addPicture(texture_.get(), blend, corner(-h, -h), corner(h, -h), corner(-h, h),
                         corner(h, h), col);
    }
}

}  // namespace engine
