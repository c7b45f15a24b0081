// What the file checks and the start-up do with what only POSIX systems have: FIFOs, devices,
// descriptors and a forked child's environment.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "file_fixtures.hpp"
#include "files/runtime_file.hpp"
#include "start_up/start_up.hpp"

namespace {

class SpecialFiles : public Files {
protected:
    void SetUp() override {
        Files::SetUp();
        ASSERT_EQ(mkfifo(path("fifo.ogg").c_str(), 0644), 0);
    }
};

// The line says what stands in the file's place.
TEST_F(SpecialFiles, TheRefusalNamesWhatIsThere) {
    const struct {
        std::string path;
        const char* kind;
    } cases[] = {
        {path("fifo.ogg"), "a FIFO"},
        {path("directory.ogg"), "a directory"},
        {"/dev/zero", "a device"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusalOf(c.path), refusalLine(c.path, c.kind));
}

TEST_F(SpecialFiles, FifosDevicesAndLinksToThemNeverReachTheLoader) {
    EXPECT_FALSE(RuntimeFile::readable(path("fifo.ogg").c_str()));
    EXPECT_FALSE(RuntimeFile::readable("/dev/zero"));
    // A link is followed to what it names.
    fs::create_symlink(path("fifo.ogg"), path("link.ogg"));
    EXPECT_FALSE(RuntimeFile::readable(path("link.ogg").c_str()));
    expectEveryLoaderRefuses(path("fifo.ogg"));
    unsigned width = 0, height = 0;
    EXPECT_FALSE(RuntimeFile::imageSize(path("fifo.ogg").c_str(), width, height));
}

// Run in a child, which may close its own standard descriptors.
TEST(StartUp, ClosedStandardDescriptorsOpenOnDevNull) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(STDIN_FILENO);
        close(STDERR_FILENO);
        StartUp::openStandardDescriptors();
        struct stat devNull {
        }, in{}, err{};
        const bool ok = stat("/dev/null", &devNull) == 0 && fstat(STDIN_FILENO, &in) == 0 &&
                        fstat(STDERR_FILENO, &err) == 0 && in.st_rdev == devNull.st_rdev &&
                        err.st_rdev == devNull.st_rdev;
        // The next descriptor opened is a new one, not one of the three.
        const int next = open("/dev/null", O_RDONLY);
        _exit(ok && next > STDERR_FILENO ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Run in a child: the environment is the process's own.
TEST(StartUp, ThePlayersDrawingThreadCountIsKept) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("LP_NUM_THREADS", "1", 1);
        StartUp::spreadSoftwareDrawing();
        const bool kept = std::string(getenv("LP_NUM_THREADS")) == "1";
        unsetenv("LP_NUM_THREADS");
        StartUp::spreadSoftwareDrawing();
        const char* set = getenv("LP_NUM_THREADS");
        cpu_set_t usable;
        sched_getaffinity(0, sizeof usable, &usable);
        const int cores = CPU_COUNT(&usable);
        // With a single core the renderer keeps its own choice.
        const bool chosen =
            cores < 2 ? set == nullptr : set != nullptr && std::atoi(set) == cores + 1;
        _exit(kept && chosen ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
