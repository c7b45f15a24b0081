#include "display/monitors.hpp"

#include <cwchar>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// The exact rate of the display whose GDI name is `device` (59.94 Hz as 60000/1001), from the
// display configuration (Windows 7 and later); 0 where it is not found.
double configuredRate(const wchar_t* device) {
    UINT32 pathCount = 0, modeCount = 0;
    if (GetDisplayConfigBufferSizes(QDC_ONLY_ACTIVE_PATHS, &pathCount, &modeCount) != ERROR_SUCCESS)
        return 0;
    std::vector<DISPLAYCONFIG_PATH_INFO> paths(pathCount);
    std::vector<DISPLAYCONFIG_MODE_INFO> modes(modeCount);
    if (QueryDisplayConfig(QDC_ONLY_ACTIVE_PATHS, &pathCount, paths.data(), &modeCount,
                           modes.data(), nullptr) != ERROR_SUCCESS)
        return 0;
    for (UINT32 i = 0; i < pathCount; ++i) {
        DISPLAYCONFIG_SOURCE_DEVICE_NAME source{};
        source.header.type = DISPLAYCONFIG_DEVICE_INFO_GET_SOURCE_NAME;
        source.header.size = sizeof source;
        source.header.adapterId = paths[i].sourceInfo.adapterId;
        source.header.id = paths[i].sourceInfo.id;
        if (DisplayConfigGetDeviceInfo(&source.header) != ERROR_SUCCESS ||
            std::wcscmp(source.viewGdiDeviceName, device) != 0)
            continue;
        const DISPLAYCONFIG_RATIONAL rate = paths[i].targetInfo.refreshRate;
        if (rate.Denominator != 0 && rate.Numerator != 0)
            return static_cast<double>(rate.Numerator) / rate.Denominator;
    }
    return 0;
}

// The display settings' whole hertz. Windows names the television rates by the whole number
// below them (59 for 59.94 Hz), and 0 or 1 for the hardware's default.
double settingsRate(const wchar_t* device) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(device, ENUM_CURRENT_SETTINGS, &mode) || mode.dmDisplayFrequency <= 1)
        return 0;
    const DWORD hertz = mode.dmDisplayFrequency;
    if ((hertz + 1) % 60 == 0)
        return (hertz + 1) * 1000.0 / 1001.0;
    return hertz;
}

// GetDpiForMonitor is Windows 8.1's, in shcore.dll: asked for where it is there.
unsigned dpiOf(HMONITOR monitor) {
    using DpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    constexpr int kEffectiveDpi = 0; // MDT_EFFECTIVE_DPI: the scale the player chose
    static const HMODULE shcore = LoadLibraryW(L"shcore.dll");
    static const auto dpiForMonitor = shcore == nullptr
                                          ? nullptr
                                          : reinterpret_cast<DpiForMonitor>(reinterpret_cast<void*>(
                                                GetProcAddress(shcore, "GetDpiForMonitor")));
    UINT x = 0, y = 0;
    if (dpiForMonitor == nullptr || FAILED(dpiForMonitor(monitor, kEffectiveDpi, &x, &y)))
        return 0;
    return x;
}

sf::IntRect rectangle(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

std::string narrow(const wchar_t* wide) {
    std::string name;
    for (; *wide != L'\0'; ++wide)
        name += *wide < 128 ? static_cast<char>(*wide) : '?';
    return name;
}

Monitor describe(HMONITOR handle) {
    Monitor monitor;
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(handle, &info))
        return monitor;
    monitor.area = rectangle(info.rcMonitor);
    monitor.workArea = rectangle(info.rcWork);
    monitor.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    const double exact = configuredRate(info.szDevice);
    monitor.refreshHz = exact > 0 ? exact : settingsRate(info.szDevice);
    monitor.dpi = dpiOf(handle);
    monitor.name = narrow(info.szDevice);
    return monitor;
}

BOOL CALLBACK collect(HMONITOR handle, HDC, LPRECT, LPARAM found) {
    reinterpret_cast<std::vector<Monitor>*>(found)->push_back(describe(handle));
    return TRUE;
}

} // namespace

std::vector<Monitor> Monitors::list() {
    std::vector<Monitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

// Windows' own choice of the window's monitor, as it scales and places the window by.
Monitor Monitors::of(const sf::Window& window) {
    return describe(MonitorFromWindow(window.getSystemHandle(), MONITOR_DEFAULTTONEAREST));
}
