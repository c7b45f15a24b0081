/*
 * Checks when the game may supply its own audio buffer settings and when the player's
 * configuration stands instead. Parameterised cases feed short configuration texts to the parser,
 * then files in a scratch folder go through the decision that also weighs ALSOFT_CONF. The last
 * two tests change or depend on that process-wide variable, so each holds a guard that puts a
 * value back on leaving.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "scratch.hpp"
#include "sound/mixing_buffer.hpp"

namespace {

namespace fs = std::filesystem;

struct BufferCase {
    const char* text;
    bool setsBuffer;
};

// GoogleTest finds this by argument lookup and prints the text in quotes when a case fails,
// instead of the struct's raw bytes.
void PrintTo(const BufferCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ConfigurationText : public ::testing::TestWithParam<BufferCase> {};

// The player's choice is seen wherever the audio library would take it, and only there.
TEST_P(ConfigurationText, SetsTheBufferWhereTheLibraryWouldTakeIt) {
    std::istringstream text(GetParam().text);
    EXPECT_EQ(MixingBuffer::setsBuffer(text), GetParam().setsBuffer);
}

// Spacing, a trailing comment, a missing final newline and a prefix before a slash don't hide a
// setting. A commented-out line, a key with no value, a longer key such as period_sizes and a
// section called [periods] don't count as one.
INSTANTIATE_TEST_SUITE_P(
    , ConfigurationText,
    ::testing::Values(BufferCase{"", false}, BufferCase{"[general]\nperiod_size = 512\n", true},
                      BufferCase{"periods=2", true}, BufferCase{"  periods = 4   # more\n", true},
                      BufferCase{"Null Output/period_size = 256\n", true},
                      BufferCase{"[general]\n#period_size = 1024\n# periods = 3\n", false},
                      BufferCase{"period_size =\n", false},
                      BufferCase{"[pulse]\nallow-moves = true\nfrequency = 48000\n", false},
                      BufferCase{"period_sizes = 4\n[periods]\n", false}));

// Restores a variable of the environment as the test found it.
class KeptVariable {
public:
    // Keeps the pointer to the name, so pass a literal or something that outlives the guard. The
    // value is copied, because a later change to the environment may invalidate what getenv
    // returned.
    explicit KeptVariable(const char* name) : name(name) {
        const char* value = std::getenv(name);
        had = value != nullptr;
        if (had)
            before = value;
    }
    ~KeptVariable() { scratch::setVariable(name, had ? before : ""); }
    KeptVariable(const KeptVariable&) = delete;
    KeptVariable& operator=(const KeptVariable&) = delete;

private:
    const char* name;
    bool had = false;
    std::string before;
};

TEST(MixingBuffer, ThePlayersConfigurationStandsWhereItSetsTheBufferOrIsNamed) {
    scratch::Folder folder("mixing-buffer");
    const fs::path quiet = folder.path / "quiet.conf";
    const fs::path theirs = folder.path / "theirs.conf";
    // Each temporary stream closes at the end of its statement, so the text is on disk before
    // playersStand looks.
    std::ofstream(quiet) << "[general]\ndrivers = pulse\n#period_size = 1024\n";
    std::ofstream(theirs) << "[general]\nperiod_size = 2048\n";
    const fs::path missing = folder.path / "missing.conf";

    EXPECT_FALSE(MixingBuffer::playersStand(nullptr, {}));
    EXPECT_FALSE(MixingBuffer::playersStand("", {missing, quiet}));
    // One file that sets the buffer is enough, even when listed after one that doesn't.
    EXPECT_TRUE(MixingBuffer::playersStand(nullptr, {quiet, theirs}));
    // A file named in ALSOFT_CONF is the player's, whatever it holds.
    EXPECT_TRUE(MixingBuffer::playersStand(quiet.string().c_str(), {missing}));
}

// What the game hands over reads, under the name ALSOFT_CONF gives it, as the game's own
// configuration, and asks for the game's buffer.
TEST(MixingBuffer, TheLibraryReadsTheHandedOverConfigurationByItsName) {
    // Declared first so that it is destroyed last, after the handover has gone.
    const KeptVariable named("ALSOFT_CONF");
    const std::unique_ptr<MixingBuffer::Handover> handover =
        MixingBuffer::handOver(MixingBuffer::configuration());
    ASSERT_NE(handover, nullptr);
    const char* name = std::getenv("ALSOFT_CONF");
    // Stops here on null, which must not reach the ifstream constructor.
    ASSERT_NE(name, nullptr);
    std::ifstream file(name);
    std::ostringstream read;
    read << file.rdbuf();
    EXPECT_EQ(read.str(), MixingBuffer::configuration());

    std::istringstream text(read.str());
    EXPECT_TRUE(MixingBuffer::setsBuffer(text));
    // Matches the exact spelling, including the spaces around the equals sign.
    EXPECT_NE(read.str().find("period_size = " + std::to_string(MixingBuffer::kPeriodFrames)),
              std::string::npos);
    EXPECT_NE(read.str().find("periods = " + std::to_string(MixingBuffer::kPeriods)),
              std::string::npos);
}

TEST(MixingBuffer, HandsNothingOverWhileThePlayerNamesAConfiguration) {
    const KeptVariable named("ALSOFT_CONF");
    // The test creates no such file: the name alone decides.
    scratch::setVariable("ALSOFT_CONF", "players.conf");
    const MixingBuffer buffer;
    EXPECT_FALSE(buffer.handedOver());
    EXPECT_STREQ(std::getenv("ALSOFT_CONF"), "players.conf");
}

} // namespace
