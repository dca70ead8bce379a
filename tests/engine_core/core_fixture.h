#pragma once
// A clean engine with one running scene, and helpers to step time.

#include <gtest/gtest.h>

#include "engine/core/director.h"
#include "engine/core/scene.h"

namespace engine::testing {

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::shared().reset();
        scene = Scene::create();
        Director::shared().runWithScene(scene);
    }
    void TearDown() override { Director::shared().reset(); }
    // Advances in frames of `frame` seconds until `seconds` have passed.
    static void run(double seconds, double frame = 1.0 / 60) {
        Ticks end = Director::shared().now() + toTicks(seconds);
        while (Director::shared().now() < end) {
            double left = toSeconds(end - Director::shared().now());
            Director::shared().advance(left < frame ? left : frame);
        }
    }
    Scene* scene = nullptr;
};

}  // namespace engine::testing
