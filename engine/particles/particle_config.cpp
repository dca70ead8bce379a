/*
 * Turns the parsed dictionary of an effect file into a ParticleConfig. The config starts with its
 * member defaults, and a value replaces one only if its entry passes the kind check for that
 * field. Limits are applied after reading, and the emission rate comes last because it may be
 * derived from the already limited particle count and lifespan.
 */
#include "engine/particles/particle_config.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kParticleLimit = 10000;  // a typo in a file must not cost gigabytes

// Numbers written as text are accepted here, and a value that is not finite leaves the default in
// place.
void readFloat(const ValueMap& map, const char* key, float& out) {
    auto found = map.find(key);
    if (found == map.end() || !(found->second.isNumber() || found->second.isString())) return;
    double v = found->second.asDouble();
    if (std::isfinite(v)) out = static_cast<float>(v);
}

void readColor(const ValueMap& map, const char* key, ParticleColor& out) {
    auto found = map.find(key);
    if (found == map.end() || !found->second.isArray()) return;
    const ValueArray& a = found->second.asArray();
    if (a.size() != 4) return;
    // Components are gathered here first, so a bad third entry cannot leave the colour half
    // changed. Each is clamped, so 255 becomes 1.
    float c[4];
    for (int i = 0; i < 4; ++i) {
        if (!a[static_cast<std::size_t>(i)].isNumber()) return;
        c[i] = std::clamp(a[static_cast<std::size_t>(i)].asFloat(), 0.0f, 1.0f);
    }
    out = {c[0], c[1], c[2], c[3]};
}
}  // namespace

ParticleConfig ParticleConfig::fromValueMap(const ValueMap& map) {
    ParticleConfig c;
    if (auto t = map.find("texture"); t != map.end() && t->second.isString())
        c.texture = t->second.asString();
    if (auto m = map.find("maxParticles"); m != map.end() && m->second.isNumber())
        c.maxParticles = std::clamp(m->second.asInt(), 0, kParticleLimit);
    if (auto b = map.find("blendAdditive");
        b != map.end() && (b->second.isBool() || b->second.isNumber()))
        c.blendAdditive = b->second.asBool();

    readFloat(map, "duration", c.duration);
    readFloat(map, "lifespan", c.lifespan);
    readFloat(map, "lifespanVariance", c.lifespanVariance);
    readFloat(map, "angle", c.angle);
    readFloat(map, "angleVariance", c.angleVariance);
    readFloat(map, "speed", c.speed);
    readFloat(map, "speedVariance", c.speedVariance);
    readFloat(map, "gravityX", c.gravityX);
    readFloat(map, "gravityY", c.gravityY);
    readFloat(map, "positionVarianceX", c.positionVarianceX);
    readFloat(map, "positionVarianceY", c.positionVarianceY);
    readFloat(map, "startSize", c.startSize);
    readFloat(map, "startSizeVariance", c.startSizeVariance);
    readFloat(map, "endSize", c.endSize);
    readFloat(map, "endSizeVariance", c.endSizeVariance);
    readColor(map, "startColor", c.startColor);
    readColor(map, "startColorVariance", c.startColorVariance);
    readColor(map, "endColor", c.endColor);
    readColor(map, "endColorVariance", c.endColorVariance);
    readFloat(map, "rotationStart", c.rotationStart);
    readFloat(map, "rotationStartVariance", c.rotationStartVariance);
    readFloat(map, "rotationEnd", c.rotationEnd);
    readFloat(map, "rotationEndVariance", c.rotationEndVariance);
    readFloat(map, "radialAcceleration", c.radialAcceleration);
    readFloat(map, "tangentialAcceleration", c.tangentialAcceleration);

    c.lifespan = std::max(0.0f, c.lifespan);
    c.lifespanVariance = std::max(0.0f, c.lifespanVariance);
    // Any negative duration, say -5, is stored as the one value that means forever.
    if (c.duration < 0) c.duration = -1;
    // The key's presence decides, not its value: an unusable entry keeps the default rate of 0 and
    // nothing is derived. Without the key, 200 particles living 4 seconds give 50 per second. A
    // lifespan of 0 skips the division and also leaves the rate at 0.
    if (map.count("emissionRate")) {
        readFloat(map, "emissionRate", c.emissionRate);
    } else if (c.lifespan > 0) {
        c.emissionRate = static_cast<float>(c.maxParticles) / c.lifespan;
    }
    c.emissionRate = std::max(0.0f, c.emissionRate);
    return c;
}

}  // namespace engine
