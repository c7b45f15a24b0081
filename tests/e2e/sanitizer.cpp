#include "sanitizer.hpp"

#include <filesystem>

#include "files.hpp"

namespace fs = std::filesystem;

std::string sanitizerRuntimeDir() { return PEBBLENOOK_ASAN_RUNTIME_DIR; }

std::string sanitizerBuildProblem() {
    const std::string executable = sanitizerRuntimeDir() + "/pebblenook";
    if (!fs::exists(executable))
        return "no sanitizer build in " + sanitizerRuntimeDir() + "; scripts/test.sh builds it";
    if (readFile(executable).find("__asan_init") == std::string::npos)
        return executable + " is not built with -DPEBBLENOOK_SANITIZE=ON";
    return "";
}

std::vector<std::string> sanitizerEnv(const std::string& reportDir) {
    const std::string log = "log_path=" + reportDir + "/sanitizer";
    // A distinct exit code tells a report from the game's own failures.
    const std::string common = log + ":exitcode=86";
    std::vector<std::string> env = {
        "ASAN_OPTIONS=" + common + ":detect_leaks=1:halt_on_error=1",
        "UBSAN_OPTIONS=" + common + ":halt_on_error=1:print_stacktrace=1",
        "LSAN_OPTIONS=" + common +
            ":suppressions=" PEBBLENOOK_LSAN_SUPPRESSIONS ":print_suppressions=0",
    };
    // Mesa unloads its software driver when the game closes the display, before the leak check at
    // exit; the driver's globals go with it, and the blocks they held look leaked from a module
    // that is gone. Preloaded (after the sanitizer runtime, which must come first) it stays mapped
    // to the end.
    const std::string asan = PEBBLENOOK_ASAN_LIBRARY, driver = PEBBLENOOK_GL_DRIVER;
    if (!driver.empty() && fs::exists(asan) && fs::exists(driver))
        env.push_back("LD_PRELOAD=" + asan + ":" + driver);
    return env;
}

std::string sanitizerReports(const std::string& reportDir) {
    std::string reports;
    for (const auto& entry : fs::directory_iterator(reportDir))
        if (entry.path().filename().string().rfind("sanitizer.", 0) == 0)
            reports += "== " + entry.path().string() + "\n" + readFile(entry.path().string());
    return reports;
}
