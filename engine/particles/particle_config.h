#pragma once
// What a particle effect file describes: how many particles, how fast they come, how they
// move and how they look from birth to death. Angles are degrees (0 = +x, counter-clockwise
// for the emission angle; clockwise on screen for a particle's own spin, as node rotation);
// sizes and distances are design units; colours are r g b a from 0 to 1.

#include <string>

#include "engine/io/plist.h"

namespace engine {

struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const ParticleColor&) const = default;
};

struct ParticleConfig {
    std::string texture;     // picture file; "" draws plain squares
    int maxParticles = 0;    // alive at once
    float duration = -1;     // seconds of emission; -1 = forever
    float emissionRate = 0;  // particles per second
    float lifespan = 1, lifespanVariance = 0;
    float angle = 90, angleVariance = 0;
    float speed = 0, speedVariance = 0;
    float gravityX = 0, gravityY = 0;
    float positionVarianceX = 0, positionVarianceY = 0;
    float startSize = 16, startSizeVariance = 0;
    float endSize = -1, endSizeVariance = 0;  // -1: the size at birth all life long
    ParticleColor startColor{}, startColorVariance{0, 0, 0, 0};
    ParticleColor endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    float radialAcceleration = 0, tangentialAcceleration = 0;
    bool blendAdditive = false;

    // Reads the keys of an effect file; a key that is missing or of the wrong kind keeps its
    // default, and numbers are kept in sane ranges. Without "emissionRate" the pool is kept
    // full: maxParticles / lifespan per second.
    static ParticleConfig fromValueMap(const ValueMap& map);
};

}  // namespace engine
