#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound/audio_output.hpp"

namespace {

using Change = AudioOutput::Change;
using namespace std::chrono_literals;

// How long the room watches its device after a removal, in these tests.
constexpr std::chrono::milliseconds kWatch{300};

// A library whose device, changes and moves the test controls; it records what the room asks of
// it and on which thread.
struct FakeLibrary final : AudioOutput::Library {
    struct Record {
        std::mutex mutex;
        std::vector<std::string> calls;
        std::vector<std::thread::id> moveThreads;
        AudioOutput* reportingTo = nullptr;
        // The device in use reads connected until this many looks have been taken (the library
        // notices its loss a little after the report), or for ever when negative.
        std::atomic<int> looksUntilGone{-1};
        std::atomic<bool> moves{true};
        // While set, a move waits before it starts; how many have been asked for.
        std::atomic<bool> movesHeld{false};
        std::atomic<int> movesAsked{0};
    };

    FakeLibrary(Record& record, bool extensions) : record(record), extensions(extensions) {}

    bool followsOutput() override { return extensions; }
    void report(AudioOutput* output) override {
        std::lock_guard<std::mutex> lock(record.mutex);
        record.calls.push_back(output != nullptr ? "report" : "stop reporting");
        record.reportingTo = output;
    }
    bool connected() override {
        const int left = record.looksUntilGone.load();
        if (left > 0)
            record.looksUntilGone = left - 1;
        return left != 0;
    }
    bool moveToDefault() override {
        ++record.movesAsked;
        while (record.movesHeld)
            std::this_thread::sleep_for(1ms);
        std::lock_guard<std::mutex> lock(record.mutex);
        record.calls.push_back("move to default");
        record.moveThreads.push_back(std::this_thread::get_id());
        return record.moves;
    }

    Record& record;
    bool extensions;
};

struct Case {
    const char* name;
    std::vector<Change> changes; // reported together
    int looksUntilGone;          // when the game's device reads disconnected; -1: never
    int moves;                   // moves to the default that follow
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AudioOutputFollows : public ::testing::TestWithParam<Case> {};

TEST_P(AudioOutputFollows, TheDefaultOutputOffTheGamesThread) {
    const Case& c = GetParam();
    FakeLibrary::Record record;
    {
        AudioOutput output(std::make_unique<FakeLibrary>(record, true), kWatch);
        ASSERT_TRUE(output.following());
        ASSERT_EQ(record.reportingTo, &output);
        record.looksUntilGone = c.looksUntilGone;
        // The library reports from a thread of its own.
        std::thread library([&] {
            for (Change change : c.changes)
                record.reportingTo->changed(change);
        });
        library.join();
        output.waitUntilSettled();
        std::lock_guard<std::mutex> lock(record.mutex);
        ASSERT_EQ(record.moveThreads.size(), static_cast<std::size_t>(c.moves));
        // Never on the game's thread, which a move would hold for as long as it takes.
        for (std::thread::id thread : record.moveThreads)
            EXPECT_NE(thread, std::this_thread::get_id());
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
    ::testing::Values(Case{"nothing changed", {}, -1, 0},
                      Case{"the default output changed", {Change::DefaultChanged}, -1, 1},
                      Case{"the game's device was removed", {Change::DeviceRemoved}, 0, 1},
                      // The report came before the library saw its device go.
                      Case{"the game's device was removed and went a little later",
                           {Change::DeviceRemoved},
                           3,
                           1},
                      Case{"another device was removed", {Change::DeviceRemoved}, -1, 0}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Changes reported while a move is under way are not lost, and are followed together: one more
// move takes the sound to the newest default.
TEST(AudioOutput, ChangesDuringAMoveAreFollowedByOneMoreMove) {
    FakeLibrary::Record record;
    AudioOutput output(std::make_unique<FakeLibrary>(record, true), kWatch);
    record.movesHeld = true;
    output.changed(Change::DefaultChanged);
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (record.movesAsked == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(record.movesAsked, 1) << "the first change was not followed";
    record.looksUntilGone = 0;
    output.changed(Change::DeviceRemoved);
    output.changed(Change::DefaultChanged);
    output.changed(Change::DefaultChanged);
    record.movesHeld = false;
    output.waitUntilSettled();
    EXPECT_EQ(record.movesAsked, 2);
}

TEST(AudioOutput, AMoveThatFailsSaysSoAndTheNextChangeTriesAgain) {
    FakeLibrary::Record record;
    AudioOutput output(std::make_unique<FakeLibrary>(record, true), kWatch);
    record.moves = false;
    testing::internal::CaptureStderr();
    output.changed(Change::DefaultChanged);
    output.waitUntilSettled();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "pebblenook: the sound could not move to the system's output device\n");
    record.moves = true;
    output.changed(Change::DefaultChanged);
    output.waitUntilSettled();
    std::lock_guard<std::mutex> lock(record.mutex);
    EXPECT_EQ(record.moveThreads.size(), 2u);
}

TEST(AudioOutput, ALibraryWithoutTheExtensionsIsLeftAlone) {
    FakeLibrary::Record record;
    {
        AudioOutput output(std::make_unique<FakeLibrary>(record, false), kWatch);
        EXPECT_FALSE(output.following());
        record.looksUntilGone = 0;
        output.changed(Change::DefaultChanged);
        output.changed(Change::DeviceRemoved);
        output.waitUntilSettled();
    }
    EXPECT_EQ(record.calls, std::vector<std::string>{});
}

TEST(AudioOutput, NoAudioDeviceIsLeftAlone) {
    // No OpenAL context exists in this test: the game's library has nothing to follow.
    AudioOutput output;
    EXPECT_FALSE(output.following());
    output.changed(Change::DefaultChanged);
    output.waitUntilSettled();
}

} // namespace
