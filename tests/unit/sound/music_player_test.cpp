#include <gtest/gtest.h>

#include <SFML/Audio/Music.hpp>

#include "sound/music_player.hpp"

namespace {

// Tests run in the game's runtime folder, with OpenAL Soft's null driver.
constexpr const char* kMenuMusicPath = "./sounds/menu.ogg";

TEST(MusicPlayer, CarriesOutRequestsInOrderAndFinishesThemBeforeItGoes) {
    sf::Music music;
    ASSERT_TRUE(music.openFromFile(kMenuMusicPath));
    {
        MusicPlayer player;
        // A round lost: stop, then start again from the beginning.
        player.play(music);
        player.stop(music);
        player.play(music);
        player.waitUntilDone();
        EXPECT_EQ(music.getStatus(), sf::Music::Playing);
        EXPECT_LT(music.getPlayingOffset(), sf::seconds(1.f));

        player.play(music);
        player.stop(music);
    } // the player ends only after the last stop
    EXPECT_EQ(music.getStatus(), sf::Music::Stopped);
}

} // namespace
