#include "processes.hpp"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files.hpp"
#include "wine.hpp"

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

pid_t startProgram(const std::vector<std::string>& command, const std::vector<std::string>& env,
                   const std::string& folder) {
    std::vector<std::string> args = command;
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        for (const std::string& pair : env)
            putenv(strdup(pair.c_str()));
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

int waitForProgram(pid_t child, double timeoutSeconds) {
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
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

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
    const std::string conf = scratchDir + "/alsoft.conf";
    {
        // OpenAL Soft on Windows has no ALSA: asked for it alone, it finds no device either.
        std::ofstream alsoft(conf);
        if (options.noAudioDevice)
            alsoft << "[general]\ndrivers=alsa\n[alsa]\ndevice=nonexistent\n";
        else if (options.recordTo.empty())
            alsoft << "[general]\ndrivers=null\n";
        else
            alsoft << "[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n["
                      "wave]\nfile="
                   << gamePath(options.recordTo) << "\n";
    }
    const std::string dir =
        options.runtimeDir.empty() ? runtimeDir(options.platform) : options.runtimeDir;
    std::string executable = options.executable;
    if (executable.empty())
        executable = std::string(windows ? "" : "./") + executableName(options.platform);
    std::vector<std::string> env = {"DISPLAY=" + options.display, "ALSOFT_CONF=" + gamePath(conf)};
    if (windows) {
        prefix = options.winePrefix;
        if (prefix == nullptr) {
            ownPrefix = std::make_unique<WinePrefix>(scratchDir + "/wine-prefix");
            prefix = ownPrefix.get();
        }
        const std::vector<std::string> wine = prefix->environment();
        env.insert(env.end(), wine.begin(), wine.end());
    }
    env.insert(env.end(), options.extraEnv.begin(), options.extraEnv.end());

    pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        close(out);
        close(err);
        if (options.closeStandardOutput)
            close(STDOUT_FILENO);
        if (options.closeStandardError)
            close(STDERR_FILENO);
        for (const std::string& pair : env)
            putenv(strdup(pair.c_str()));
        if (windows)
            execlp("wine", "wine", executable.c_str(), static_cast<char*>(nullptr));
        else
            execl(executable.c_str(), "pebblenook", static_cast<char*>(nullptr));
        _exit(127);
    }
    openDisplay(options.display);
}

GameProcess::~GameProcess() {
    if (running()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

    closeDisplay();
}

bool GameProcess::running() {
    if (pid <= 0 || exitCode != -1)
        return false;
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == 0)
        return true;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
}

int GameProcess::waitExit(double timeoutSeconds) {
    waitUntil([this] { return !running(); }, timeoutSeconds);
    return running() ? -1 : exitCode;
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
