#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/test/Harness.h"
#include "platform/engine/ui/LayoutDiagnostics.h"

namespace eng {
namespace test {

// A GoogleTest fixture with a fresh engine per test; at teardown it fails the test when any
// engine object is still alive (debug builds keep the registry) or a layout diagnostic came that
// the test did not expect (ui::LayoutDiagnostics::expect).
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { engine = std::make_unique<Engine>(options()); }
    void TearDown() override {
        engine.reset();
        EXPECT_EQ(Engine::liveObjectCount(), 0u) << "objects left alive:\n" << Engine::liveObjectReport();
        for (const std::string& d : ui::LayoutDiagnostics::unexpected())
            ADD_FAILURE() << "layout diagnostic: " << d;
        ui::LayoutDiagnostics::clear();
    }
    virtual EngineOptions options() const { return EngineOptions(); }

    std::unique_ptr<Engine> engine;
};

}  // namespace test
}  // namespace eng
