#pragma once

// The sanitizer build's environment and its reports.

#include <string>
#include <vector>

// The runtime folder of the sanitizer build (build-asan/game): its game stops with a report on a
// memory error or undefined behaviour, and reports leaks when it exits.
std::string sanitizerRuntimeDir();
// Why the sanitizer build's game cannot stand for one (not built, or built without the sanitizers,
// which would pass every check and prove nothing); empty when it carries the sanitizer's runtime.
std::string sanitizerBuildProblem();

// Environment for a sanitizer-built game: every report goes to a file <reportDir>/sanitizer.<pid>,
// any report makes the exit code non-zero (86), and only the third-party leaks that tests/lsan.supp
// names are left out.
std::vector<std::string> sanitizerEnv(const std::string& reportDir);
// Every sanitizer report written into reportDir, one after the other; empty when there is none.
std::string sanitizerReports(const std::string& reportDir);
