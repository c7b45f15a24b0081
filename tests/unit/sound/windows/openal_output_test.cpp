// The game's own OpenAL Soft on Windows follows the output: moved to the default while a track
// plays, the track carries on from where it was.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <SFML/Audio/Music.hpp>

#include "sound/audio_output.hpp"
#include "target_fixtures.hpp"

namespace {

constexpr const char* kMenuMusicPath = "./sounds/menu.ogg";

// Polls until `done` holds, for up to `seconds`.
template <typename Condition> bool waitUntil(Condition done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(OpenAlOutput, AMoveToTheDefaultKeepsTheTrackPlayingFromWhereItWas) {
    fixtures::useSilentAudio();
    sf::Music music;
    ASSERT_TRUE(music.openFromFile(kMenuMusicPath));
    music.play();
    const sf::Time played = sf::seconds(0.5f);
    ASSERT_TRUE(waitUntil([&] { return music.getPlayingOffset() > played; }, 20.0));

    AudioOutput output;
    ASSERT_TRUE(output.following()) << "the DLL lacks ALC_SOFT_system_events or reopen_device";
    testing::internal::CaptureStderr();
    output.changed(AudioOutput::Change::DefaultChanged);
    output.waitUntilSettled();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(music.getStatus(), sf::Music::Playing);
    EXPECT_GT(music.getPlayingOffset(), played) << "the track started again";
    const sf::Time moved = music.getPlayingOffset();
    EXPECT_TRUE(waitUntil([&] { return music.getPlayingOffset() > moved + played; }, 20.0))
        << "the track stopped at " << moved.asSeconds() << " s";
}

} // namespace
