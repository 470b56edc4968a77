// Screen tests of the kit on the sample world's package (its layouts, armatures and manifest).
#pragma once

#include <string>

#include "platform/engine/test/ScreenTest.h"
#include "platform/host/HostPackage.h"
#include "tests/support/SamplePaths.h"

namespace kro_ui_test {

class SamplePackageTest : public eng::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::string error;
        ASSERT_TRUE(tw::platform::host::HostPackage::Mount(samplepaths::package(), &error)) << error;
    }
};

}  // namespace kro_ui_test
