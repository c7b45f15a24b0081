// The POSIX RegularFile itself, on what can stand in a game file's place between the look at its
// path and the open: it opens only a regular file, and never waits on what it refuses.
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "files/regular_file.hpp"
#include "scratch.hpp"

namespace {

// Far longer than any open takes; an open that waits on a FIFO's writer never ends by itself.
constexpr std::chrono::seconds kOpenDeadline{5};

class RegularFileRoom : public ::testing::Test {
protected:
    // Opens `path` on a thread of its own: whether it opened, or a failure when the open was still
    // waiting at the deadline (then a writer is opened on the FIFO to let it go).
    bool opens(const std::string& path, const char* what) {
        std::promise<bool> opened;
        std::future<bool> result = opened.get_future();
        std::thread opener([&] { opened.set_value(RegularFile(path.c_str()).isOpen()); });
        if (result.wait_for(kOpenDeadline) != std::future_status::ready) {
            ADD_FAILURE() << "opening " << what << " was still waiting after "
                          << kOpenDeadline.count() << " s: it blocks the game";
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            opener.join();
            close(writer);
            return result.get();
        }
        opener.join();
        return result.get();
    }

    void SetUp() override {
        std::ofstream(regular) << "bytes";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0) << fifo;
        ASSERT_EQ(symlink(fifo.c_str(), linkToFifo.c_str()), 0) << linkToFifo;
    }

    scratch::Folder folder{"pebblenook-regular-file"};
    const std::string regular = (folder.path / "file.ogg").string();
    const std::string fifo = (folder.path / "fifo.ogg").string();
    const std::string linkToFifo = (folder.path / "link.ogg").string();
};

TEST_F(RegularFileRoom, OpensARegularFileAndReadsIt) {
    const RegularFile file(regular.c_str());
    ASSERT_TRUE(file.isOpen());
    char bytes[5] = {};
    EXPECT_EQ(file.readAt(0, bytes, sizeof bytes), 5);
    EXPECT_EQ(std::string(bytes, 5), "bytes");
}

TEST_F(RegularFileRoom, RefusesWhatIsNoRegularFileWithoutWaiting) {
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"a FIFO", fifo},
        {"a link to a FIFO", linkToFifo},
        {"a character device (/dev/null)", "/dev/null"},
        {"a directory", folder.path.string()},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(opens(c.path, c.what)) << "RegularFile opened " << c.what << ": " << c.path;
}

} // namespace
