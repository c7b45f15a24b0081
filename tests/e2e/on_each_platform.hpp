#pragma once

#include <string>

#include <gtest/gtest.h>

#include "harness.hpp"

// A case's platform, from its parameter: a fixture whose parameter holds more than the platform
// (a struct, a tuple) declares a platformOf of its own beside the parameter's type.
inline Platform platformOf(Platform platform) { return platform; }

// The same game on each platform: the Linux build, and the Windows build under Wine. A Windows
// case fails, and says why, when there is no Windows build or Wine prefix to play it in.
template <class Param> class OnEachPlatformOf : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        if (platform == Platform::Windows) {
            ASSERT_EQ(windowsUnavailable(), "");
        }
    }

    const Platform platform = platformOf(this->GetParam());
};

using OnEachPlatform = OnEachPlatformOf<Platform>;

// For INSTANTIATE_TEST_SUITE_P: both platforms, each case named after its own.
inline const auto kEachPlatform = ::testing::Values(Platform::Linux, Platform::Windows);
inline std::string platformCaseName(const ::testing::TestParamInfo<Platform>& info) {
    return platformName(info.param);
}
