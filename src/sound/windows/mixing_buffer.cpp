#include "sound/mixing_buffer.hpp"

#include <cstdlib>
#include <string>
#include <thread>

#include <windows.h>

#include <shlobj.h>

#include "start_up/start_up.hpp"

namespace fs = std::filesystem;

namespace {

// The configuration served once through a pipe of the process's own, which the library opens by
// its name as it would a file. The pipe is served from a thread: the library reads it from inside
// the call that opens the device, on the game's own thread.
class PipeFile final : public MixingBuffer::Handover {
public:
    PipeFile(HANDLE pipe, std::string text) : pipe(pipe), text(std::move(text)) {
        stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        served = std::thread([this] { serve(); });
    }
    ~PipeFile() override {
        SetEvent(stop);
        served.join();
        CloseHandle(stop);
        CloseHandle(pipe);
    }
    PipeFile(const PipeFile&) = delete;
    PipeFile& operator=(const PipeFile&) = delete;

private:
    void serve() {
        OVERLAPPED connecting{};
        connecting.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        bool connected = ConnectNamedPipe(pipe, &connecting) != FALSE;
        if (!connected) {
            const DWORD error = GetLastError();
            if (error == ERROR_PIPE_CONNECTED) {
                connected = true;
            } else if (error == ERROR_IO_PENDING) {
                // Until the library opens it, or the game no longer needs it.
                const HANDLE either[] = {connecting.hEvent, stop};
                if (WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0) {
                    DWORD ignored = 0;
                    connected = GetOverlappedResult(pipe, &connecting, &ignored, FALSE) != FALSE;
                } else {
                    CancelIo(pipe);
                    DWORD ignored = 0;
                    GetOverlappedResult(pipe, &connecting, &ignored, TRUE);
                }
            }
        }
        if (connected) {
            OVERLAPPED writing{};
            writing.hEvent = connecting.hEvent;
            ResetEvent(writing.hEvent);
            DWORD written = 0;
            if (WriteFile(pipe, text.data(), static_cast<DWORD>(text.size()), nullptr, &writing) !=
                    FALSE ||
                GetLastError() == ERROR_IO_PENDING)
                GetOverlappedResult(pipe, &writing, &written, TRUE);
            FlushFileBuffers(pipe);
            // The reader then sees the end of the file.
            DisconnectNamedPipe(pipe);
        }
        CloseHandle(connecting.hEvent);
    }

    HANDLE pipe;
    std::string text;
    HANDLE stop = nullptr;
    std::thread served; // last: starts once everything above is ready
};

fs::path roamingFolder() {
    PWSTR folder = nullptr;
    fs::path path;
    if (SUCCEEDED(
            SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_UNEXPAND, nullptr, &folder)))
        path = folder;
    CoTaskMemFree(folder);
    return path;
}

} // namespace

std::vector<fs::path> MixingBuffer::libraryFiles() {
    std::vector<fs::path> files;
    const fs::path roaming = roamingFolder();
    if (!roaming.empty())
        files.push_back(roaming / "alsoft.ini");
    const fs::path executable = StartUp::executableFolder();
    if (!executable.empty())
        files.push_back(executable / "alsoft.ini");
    return files;
}

std::unique_ptr<MixingBuffer::Handover> MixingBuffer::handOver(const std::string& text) {
    const std::wstring name =
        L"\\\\.\\pipe\\pebblenook-audio-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE pipe = CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_REJECT_REMOTE_CLIENTS, 1, static_cast<DWORD>(text.size()), 0, 0,
        nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
        return nullptr;
    auto file = std::make_unique<PipeFile>(pipe, text);
    // The library reads its variables from the C runtime's copy of the environment.
    if (_wputenv_s(L"ALSOFT_CONF", name.c_str()) != 0)
        return nullptr;
    return file;
}
