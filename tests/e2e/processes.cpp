/*
 * Starts child processes with fork and exec, polls for their end, and runs the game in a prepared
 * environment with its audio set up through a written configuration file. startProgram and the
 * GameProcess constructor both fill in a Launch and hand it to launch(). Waits go through
 * waitUntil, which polls instead of blocking, so a hung child cannot hold a test past its timeout.
 * A GameProcess keeps the child's id and its exit code once reaped; running() sets that code, and
 * waitExit and the destructor rely on it.
 */
#include "processes.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files.hpp"
#include "wine.hpp"

namespace {

// A wait status as a shell tells it: the exit code, or 128 and the signal that ended it.
int exitCodeOf(int status) {
    // A child ended by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Parent and failed fork both return right after the fork; the child never returns from here, it
// either becomes the program or leaves through _exit, which skips the exit handlers and stdio
// buffers copied from the test.
pid_t launch(const Launch& how) {
    // argv points into these copies, since execvp wants writable char pointers, so args must stay
    // unchanged until the exec.
    std::vector<std::string> args = how.command;
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child != 0)
        return child;
    const auto redirect = [](const std::string& path, int flags, int descriptor) {
        const int file = open(path.empty() ? "/dev/null" : path.c_str(), flags, 0644);
        dup2(file, descriptor);
        close(file);
    };
    // Done before the chdir, so relative output paths count from the test's folder, while a
    // relative program path counts from how.folder.
    redirect("", O_RDONLY, STDIN_FILENO);
    redirect(how.outPath, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    redirect(how.errPath, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    if (how.closeOutput)
        close(STDOUT_FILENO);
    if (how.closeError)
        close(STDERR_FILENO);
    // Clears close-on-exec in the child alone; the test's own descriptor keeps its flag.
    if (how.keep >= 0)
        fcntl(how.keep, F_SETFD, 0);
    if (chdir(how.folder.c_str()) != 0)
        _exit(126);
    // Applied in order, so a later entry for the same name wins over an earlier one.
    for (const std::string& pair : how.env) {
        if (pair.find('=') == std::string::npos)
            unsetenv(pair.c_str());
        else
            putenv(strdup(pair.c_str()));
    }
    execvp(how.program.empty() ? argv[0] : how.program.c_str(), argv.data());
    _exit(127);
}

pid_t startProgram(const std::vector<std::string>& command, const std::vector<std::string>& env,
                   const std::string& folder) {
    Launch how;
    how.command = command;
    how.env = env;
    how.folder = folder;
    return launch(how);
}

int waitForProgram(pid_t child, double timeoutSeconds) {
    // waitpid would take -1 for any child of the test, so a failed launch stops here.
    if (child <= 0)
        return -1;
    int status = 0;
    const bool ended =
        waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, timeoutSeconds);
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return exitCodeOf(status);
}

// The condition is tried before the clock is read, so it runs at least once even with a timeout of
// 0. A slow condition can overrun the timeout, as it is never interrupted.
bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        sleepSeconds(0.05);
    }
}

Deadline::Deadline(double seconds)
    : end(std::chrono::steady_clock::now() +
          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
              std::chrono::duration<double>(seconds))) {}

bool Deadline::passed() const { return std::chrono::steady_clock::now() >= end; }

double Deadline::upTo(double seconds) const {
    const double left =
        std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
    // With 3 s left, upTo(10) gives 3 and upTo(2) gives 2.
    return std::max(0.0, std::min(seconds, left));
}

GameOptions gameOptions(const std::string& display, const std::string& runtimeDir,
                        const std::string& recordTo, Platform platform) {
    GameOptions options;
    options.display = display;
    options.runtimeDir = runtimeDir;
    options.recordTo = recordTo;
    options.platform = platform;
    return options;
}

GameProcess::GameProcess(const GameOptions& options, const std::string& scratchDir)
    : outPath(scratchDir + "/stdout.txt"), errPath(scratchDir + "/stderr.txt") {
    const bool windows = options.platform == Platform::Windows;
    // Paths that the game itself reads are named as its platform names them.
    const auto gamePath = [windows](const std::string& path) {
        return windows ? windowsPath(path) : path;
    };
    std::vector<std::string> env = {"DISPLAY=" + options.display};
    if (windows) {
        prefix = options.winePrefix;
        if (prefix == nullptr) {
            ownPrefix = std::make_unique<WinePrefix>(scratchDir + "/wine-prefix");
            prefix = ownPrefix.get();
        }
        const std::vector<std::string> wine = prefix->environment();
        env.insert(env.end(), wine.begin(), wine.end());
    }
    // The default place, named by ALSOFT_CONF. With playersAudioFile the variable is removed and
    // conf moves to the per-user place set below.
    std::string conf = scratchDir + "/alsoft.conf";
    if (options.desktopAudio || options.playersAudioFile)
        env.push_back("ALSOFT_CONF"); // none named, whatever the tests run with
    else
        env.push_back("ALSOFT_CONF=" + gamePath(conf));
    if (options.playersAudioFile) {
        if (windows) {
            conf = prefix->onLinux("C:\\users\\" + userName() + "\\AppData\\Roaming\\alsoft.ini");
        } else {
            conf = scratchDir + "/config/alsoft.conf";
            env.push_back("XDG_CONFIG_HOME=" + scratchDir + "/config");
        }
        std::filesystem::create_directories(std::filesystem::path(conf).parent_path());
    }
    if (!options.desktopAudio) {
        // OpenAL Soft on Windows has no ALSA: asked for it alone, it finds no device either.
        std::ofstream alsoft(conf);
        // A missing device takes precedence over recording: recordTo is then ignored.
        if (options.noAudioDevice)
            alsoft << "[general]\ndrivers=alsa\n[alsa]\ndevice=nonexistent\n";
        else if (options.recordTo.empty())
            alsoft << "[general]\ndrivers=null\n";
        else
            alsoft << "[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n["
                      "wave]\nfile="
                   << gamePath(options.recordTo) << "\n";
        // Lines without a section header of their own fall into the last section written above,
        // such as [wave] when recording.
        alsoft << options.audioSettings;
    }
    const std::string dir =
        options.runtimeDir.empty() ? runtimeDir(options.platform) : options.runtimeDir;
    std::string executable = options.executable;
    if (executable.empty())
        executable = std::string(windows ? "" : "./") + executableName(options.platform);
    // Last, so a test's own pairs override the ones set above, DISPLAY and ALSOFT_CONF included.
    env.insert(env.end(), options.extraEnv.begin(), options.extraEnv.end());

    Launch how;
    if (windows) {
        how.command = {"wine", executable};
    } else {
        // The file to run and the name it sees as argv[0] differ here.
        how.program = executable;
        how.command = {"pebblenook"};
    }
    how.command.insert(how.command.end(), options.arguments.begin(), options.arguments.end());
    how.env = env;
    how.folder = dir;
    how.outPath = outPath;
    how.errPath = errPath;
    how.closeOutput = options.closeStandardOutput;
    how.closeError = options.closeStandardError;
    pid = launch(how);
    openDisplay(options.display);
}

// The child is reaped in this body, before ownPrefix is destroyed with the other members.
GameProcess::~GameProcess() {
    if (running()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

    closeDisplay();
}

bool GameProcess::running() {
    // Once reaped, the id is not waited for again; the stored exit code answers instead.
    if (pid <= 0 || exitCode != -1)
        return false;
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == 0)
        return true;
    exitCode = exitCodeOf(status);
    return false;
}

// Unlike waitForProgram, a timeout leaves the game running, so a test may wait again.
int GameProcess::waitExit(double timeoutSeconds) {
    waitUntil([this] { return !running(); }, timeoutSeconds);
    return running() ? -1 : exitCode;
}

double GameProcess::cpuSeconds() const {
    // Fields 14 and 15 of /proc/<pid>/stat, after the command's closing parenthesis.
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The last parenthesis, because the command name may itself contain some.
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return -1;
    // Skipping ") " makes the first word read field 3. With 100 ticks a second, 150 user and 50
    // system ticks give 2.0 s.
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index)
        if (index >= 14)
            ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string GameProcess::output() const { return readFile(outPath); }
std::string GameProcess::errors() const { return readFile(errPath); }

std::string GameProcess::uniformComplaints() const {
    // SFML writes one line 'Uniform "name" not found in shader' per name it cannot find.
    std::string complaints;
    std::istringstream lines(errors());
    for (std::string line; std::getline(lines, line);)
        if (line.find("not found in shader") != std::string::npos)
            complaints += line + "\n";
    return complaints;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
