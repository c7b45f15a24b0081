#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio_output.hpp"

namespace {

using Change = AudioOutput::Change;

// A library whose device, changes and moves the test controls; it records what the room asks of
// it and on which thread.
struct FakeLibrary final : AudioOutput::Library {
    struct Record {
        std::vector<std::string> calls;
        std::vector<std::thread::id> moveThreads;
        AudioOutput* reportingTo = nullptr;
        bool connected = true;
        bool moves = true;
    };

    FakeLibrary(Record& record, bool extensions) : record(record), extensions(extensions) {}

    bool followsOutput() override { return extensions; }
    void report(AudioOutput* output) override {
        record.calls.push_back(output != nullptr ? "report" : "stop reporting");
        record.reportingTo = output;
    }
    bool connected() override { return record.connected; }
    bool moveToDefault() override {
        record.calls.push_back("move to default");
        record.moveThreads.push_back(std::this_thread::get_id());
        return record.moves;
    }

    Record& record;
    bool extensions;
};

struct Case {
    const char* name;
    std::vector<Change> changes; // reported before one update
    bool stillConnected;         // the game's device, once they are reported
    int moves;                   // moves to the default that the update makes
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AudioOutputFollows : public ::testing::TestWithParam<Case> {};

TEST_P(AudioOutputFollows, TheDefaultOutputOnTheGameThread) {
    const Case& c = GetParam();
    FakeLibrary::Record record;
    {
        AudioOutput output(std::make_unique<FakeLibrary>(record, true));
        ASSERT_TRUE(output.following());
        ASSERT_EQ(record.reportingTo, &output);
        record.connected = c.stillConnected;
        // The library reports from a thread of its own; nothing moves until the game's update.
        std::thread library([&] {
            for (Change change : c.changes)
                record.reportingTo->changed(change);
        });
        library.join();
        EXPECT_EQ(record.moveThreads.size(), 0u) << "moved on the library's thread";
        output.update();
        ASSERT_EQ(record.moveThreads.size(), static_cast<std::size_t>(c.moves));
        for (std::thread::id thread : record.moveThreads)
            EXPECT_EQ(thread, std::this_thread::get_id());
        // What was reported is followed once.
        output.update();
        EXPECT_EQ(record.moveThreads.size(), static_cast<std::size_t>(c.moves));
    }
    // Nothing but the move touches the device, so what plays on it carries on; the reports
    // end with the room.
    std::vector<std::string> expected = {"report"};
    expected.insert(expected.end(), c.moves, "move to default");
    expected.push_back("stop reporting");
    EXPECT_EQ(record.calls, expected);
    EXPECT_EQ(record.reportingTo, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AudioOutputFollows,
    ::testing::Values(Case{"nothing changed", {}, true, 0},
                      Case{"the default output changed", {Change::DefaultChanged}, true, 1},
                      Case{"the game's device was removed", {Change::DeviceRemoved}, false, 1},
                      Case{"another device was removed", {Change::DeviceRemoved}, true, 0},
                      Case{"several changes between two frames",
                           {Change::DeviceRemoved, Change::DefaultChanged, Change::DefaultChanged},
                           false,
                           1}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(AudioOutput, AMoveThatFailsSaysSoAndTheNextChangeTriesAgain) {
    FakeLibrary::Record record;
    AudioOutput output(std::make_unique<FakeLibrary>(record, true));
    record.moves = false;
    output.changed(Change::DefaultChanged);
    testing::internal::CaptureStderr();
    output.update();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "pebblenook: the sound could not move to the system's output device\n");
    record.moves = true;
    output.changed(Change::DefaultChanged);
    output.update();
    EXPECT_EQ(record.moveThreads.size(), 2u);
}

TEST(AudioOutput, ALibraryWithoutTheExtensionsIsLeftAlone) {
    FakeLibrary::Record record;
    {
        AudioOutput output(std::make_unique<FakeLibrary>(record, false));
        EXPECT_FALSE(output.following());
        record.connected = false;
        output.changed(Change::DefaultChanged);
        output.changed(Change::DeviceRemoved);
        output.update();
    }
    EXPECT_EQ(record.calls, std::vector<std::string>{});
}

TEST(AudioOutput, NoAudioDeviceIsLeftAlone) {
    // No OpenAL context exists in this test: the game's library has nothing to follow.
    AudioOutput output;
    EXPECT_FALSE(output.following());
    output.changed(Change::DefaultChanged);
    output.update();
}

} // namespace
