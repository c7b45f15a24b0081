#include "refresh_rate.hpp"

#include <cwchar>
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

} // namespace

double RefreshRate::of(const sf::Window& window) {
    MONITORINFOEXW monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window.getSystemHandle(), MONITOR_DEFAULTTONEAREST),
                         &monitor))
        return 0;
    const double exact = configuredRate(monitor.szDevice);
    return exact > 0 ? exact : settingsRate(monitor.szDevice);
}
