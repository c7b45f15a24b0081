#pragma once

#include <string>

#include <gtest/gtest.h>

#include "harness.hpp"

// The same game on each platform: the Linux build, and the Windows build under Wine. A Windows
// case fails, and says why, when there is no Windows build or Wine prefix to play it in.
class OnEachPlatform : public ::testing::TestWithParam<Platform> {
protected:
    void SetUp() override {
        if (platform == Platform::Windows) {
            ASSERT_EQ(windowsUnavailable(), "");
        }
    }

    const Platform platform = GetParam();
};

// For INSTANTIATE_TEST_SUITE_P: both platforms, each case named after its own.
inline const auto kEachPlatform = ::testing::Values(Platform::Linux, Platform::Windows);
inline std::string platformCaseName(const ::testing::TestParamInfo<Platform>& info) {
    return platformName(info.param);
}
