// A small Windows program for the package tests, which look at the installer's idea of "the game
// is running" from outside:
//   installer_probe                    opens a window titled "Pebblenook" that is not the game's
//                                      (as an Explorer window on the game's folder is), until
//                                      it is closed
//   installer_probe catch-start GAME   starts the game GAME, waits for its mutex and suspends
//                                      it there, before its window: exit 0, or 2 when its window
//                                      was already open, 1 when it could not be caught
//   installer_probe resume             lets the suspended game go on
//   installer_probe close              asks the game's window to close, as its close button does
#include <cstdio>
#include <cstring>
#include <vector>

#include <windows.h>

#include <tlhelp32.h>

namespace {

constexpr const wchar_t* kTitle = L"Pebblenook";
constexpr const wchar_t* kGame = L"pebblenook.exe";
constexpr const wchar_t* kRunningMarker = L"PebblenookRunning";
constexpr DWORD kWaitMilliseconds = 120000;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

int openWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PebblenookStandIn";
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(windowClass.lpszClassName, kTitle, WS_OVERLAPPEDWINDOW, 0, 0, 400,
                                300, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr)
        return 1;
    ShowWindow(window, SW_SHOW);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

// The threads of every process named pebblenook.exe.
std::vector<DWORD> gameThreads() {
    std::vector<DWORD> processes, threads;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return threads;
    PROCESSENTRY32W process{};
    process.dwSize = sizeof process;
    for (BOOL more = Process32FirstW(snapshot, &process); more;
         more = Process32NextW(snapshot, &process))
        if (_wcsicmp(process.szExeFile, kGame) == 0)
            processes.push_back(process.th32ProcessID);
    THREADENTRY32 thread{};
    thread.dwSize = sizeof thread;
    for (BOOL more = Thread32First(snapshot, &thread); more; more = Thread32Next(snapshot, &thread))
        for (DWORD owner : processes)
            if (thread.th32OwnerProcessID == owner)
                threads.push_back(thread.th32ThreadID);
    CloseHandle(snapshot);
    return threads;
}

int suspendOrResume(bool suspend) {
    const std::vector<DWORD> threads = gameThreads();
    for (DWORD id : threads) {
        HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, id);
        if (thread == nullptr)
            continue;
        if (suspend)
            SuspendThread(thread);
        else
            ResumeThread(thread);
        CloseHandle(thread);
    }
    std::printf("%s %zu threads of the game\n", suspend ? "suspended" : "resumed", threads.size());
    return threads.empty() ? 1 : 0;
}

int catchStart(const char* game) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    std::vector<char> commandLine(game, game + std::strlen(game) + 1);
    if (!CreateProcessA(game, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        std::printf("could not start %s\n", game);
        return 1;
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    const DWORD start = GetTickCount();
    while (true) {
        HANDLE marker = OpenMutexW(SYNCHRONIZE, FALSE, kRunningMarker);
        if (marker != nullptr) {
            CloseHandle(marker);
            break;
        }
        if (GetTickCount() - start > kWaitMilliseconds) {
            std::printf("no game started\n");
            return 1;
        }
        Sleep(1);
    }
    if (suspendOrResume(true) != 0)
        return 1;
    if (FindWindowW(nullptr, kTitle) != nullptr) {
        std::printf("the game's window was already open\n");
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return openWindow();
    if (std::strcmp(argv[1], "catch-start") == 0 && argc == 3)
        return catchStart(argv[2]);
    if (std::strcmp(argv[1], "resume") == 0)
        return suspendOrResume(false);
    if (std::strcmp(argv[1], "close") == 0) {
        HWND window = FindWindowW(nullptr, kTitle);
        return window != nullptr && PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    std::fprintf(stderr, "installer_probe: unknown command %s\n", argv[1]);
    return 1;
}
