// Plays one sound file once, at full volume, through the same audio library as the game, and
// exits: what the tests hear a game sound against to tell how loud the game plays it.
#include <cstdio>

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/System/Sleep.hpp>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: full_volume_player SOUND\n");
        return 2;
    }
    sf::SoundBuffer buffer;
    if (!buffer.loadFromFile(argv[1]))
        return 1;
    sf::Sound sound(buffer);
    sound.setVolume(100.f);
    sound.play();
    while (sound.getStatus() == sf::Sound::Playing)
        sf::sleep(sf::milliseconds(10));
    // The mixer writes a little after the sound has ended; the recording keeps all of it.
    sf::sleep(sf::milliseconds(300));
    return 0;
}
