#pragma once
// An in-process host for the platform calls: a registry installed as the bridge's backend for
// the length of one test.

#include <gtest/gtest.h>

#include "engine/bridge/bridge.h"
#include "engine/bridge/host_registry.h"

class HostFixture : public ::testing::Test {
  protected:
    void SetUp() override { engine::bridge::setBackend(&host); }
    void TearDown() override { engine::bridge::setBackend(nullptr); }

    // Registers a method that answers `answer` to every call.
    void answer(const std::string& classPath, const std::string& method,
                const std::string& signature, bool value) {
        host.add(classPath, method, signature,
                 [value](std::span<const engine::bridge::Arg>) { return value; });
    }

    engine::bridge::HostRegistry host{engine::bridge::HostRegistry::kKeepForTools};
};
