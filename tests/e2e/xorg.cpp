/*
 * Starts a private Xorg process for a test and shapes its desktop with the xrandr command. The
 * constructor writes the configuration, launches the server, reads the display number it sends
 * down a pipe and passes the layout to arrange. arrange can be called again later: it defines
 * modes the server lacks, attaches them to outputs, then applies the layout in one last command.
 * modesMade remembers between calls what this server was already told. The destructor ends the
 * process.
 */
#include "xorg.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SFML/Graphics/Image.hpp>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "processes.hpp"

namespace fs = std::filesystem;

// The rate is the pixel clock over the total pixels of a frame, blanking included: 85.5e6 / (1792
// * 798) is about 59.79 Hz. The totals are the last number of each timing group in the modeline,
// so the two must change together.
const MonitorMode kLaptop60{"1366x768_60", 1366, 768, 85.5e6 / (1792.0 * 798.0),
                            "85.50 1366 1436 1579 1792 768 771 774 798"};
const MonitorMode kExternal144{"1920x1080_144", 1920, 1080, 452.5e6 / (2672.0 * 1177.0),
                               "452.50 1920 2088 2296 2672 1080 1083 1088 1177"};

namespace {

constexpr double kStartSeconds = 20; // Xorg takes about 2 s; on a busy machine much longer
constexpr double kXrandrSeconds = 20;
constexpr int kOutputs = 16; // the dummy driver's DUMMY0 to DUMMY15

// No input devices, no hardware: the dummy driver's outputs, modes of any timing up to 200 Hz,
// and a screen that holds two monitors side by side or one above the other.
const char* const kConfig = R"(Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AllowEmptyInput" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 4096 2160
    EndSubSection
EndSection
)";

std::string output(std::size_t index) { return "DUMMY" + std::to_string(index); }

} // namespace

// The first monitor marked primary wins, then the first at (0, 0), then simply the first. The
// layout must not be empty, since front() needs an element, and the result refers into it.
const PlacedMonitor& primaryOf(const MonitorLayout& layout) {
    for (const PlacedMonitor& monitor : layout)
        if (monitor.primary)
            return monitor;
    for (const PlacedMonitor& monitor : layout)
        if (monitor.position == sf::Vector2i(0, 0))
            return monitor;
    return layout.front();
}

XorgServer::XorgServer(const MonitorLayout& layout) {
    const std::string config = scratch.path + "/xorg.conf";
    std::ofstream(config) << kConfig;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    Launch how;
    // Every xrandr call is a client that comes and goes. Without -noreset the server would reset
    // when the last one leaves and lose the modes that modesMade counts as made.
    how.command = {"Xorg", "-displayfd", std::to_string(fds[1]),     "-config",
                   config, "-logfile",   scratch.path + "/xorg.log", "-nolisten",
                   "tcp",  "-noreset"};
    how.errPath = scratch.path + "/xorg.err";
    how.keep = fds[1];
    pid = launch(how);
    // With the parent's copy of the write end closed, a server that dies early gives end of file
    // at once; otherwise the loop below would sit out its whole timeout.
    close(fds[1]);
    // The number comes once the server takes clients; nothing comes when it fails to start.
    pollfd answer{fds[0], POLLIN, 0};
    std::string number;
    char c = 0;
    // Stops at the newline, at end of file or on a timeout, which applies to each wait for a byte.
    // "7\n" leaves number as "7" and display as ":7".
    while (poll(&answer, 1, static_cast<int>(kStartSeconds * 1000)) > 0 &&
           read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        const std::string log = readFile(scratch.path + "/xorg.log");
        // The destructor does not run for a constructor that throws, so the process is ended and
        // reaped here.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        throw std::runtime_error("Xorg did not start (it runs as root, with the packages "
                                 "xserver-xorg-core and xserver-xorg-video-dummy); its log:\n" +
                                 log.substr(log.size() > 3000 ? log.size() - 3000 : 0));
    }
    display = ":" + number;
    arrange(layout);
}

XorgServer::~XorgServer() {
    if (pid > 0) {
        // Waiting reaps the process and keeps the scratch folder, destroyed after this body, in
        // place until the server has gone.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

void XorgServer::xrandr(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{"xrandr"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    Launch how;
    how.command = command;
    how.env = {"DISPLAY=" + display};
    how.errPath = scratch.path + "/xrandr.err";
    const int code = waitForProgram(launch(how), kXrandrSeconds);
    if (code != 0) {
        std::string said;
        for (const std::string& a : command)
            said += a + " ";
        throw std::runtime_error(said + "failed with " + std::to_string(code) + ": " +
                                 readFile(scratch.path + "/xrandr.err"));
    }
}

// Monitor i of the layout goes to output DUMMYi, and outputs past its end are switched off, so a
// shorter layout unplugs the monitors left out.
void XorgServer::arrange(const MonitorLayout& layout) {
    std::vector<std::string> settings;
    bool anyPrimary = false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kOutputs); ++i) {
        settings.insert(settings.end(), {"--output", output(i)});
        if (i >= layout.size()) {
            settings.push_back("--off");
            continue;
        }
        const PlacedMonitor& monitor = layout[i];
        const std::string mode = monitor.mode.name;
        // insert reports true only for a new entry, so a mode shared by two monitors is defined
        // once, yet added to each output under its own key, such as "DUMMY1/1366x768_60".
        if (modesMade.insert(mode).second) {
            std::vector<std::string> newMode{"--newmode", mode};
            std::istringstream timings(monitor.mode.modeline);
            for (std::string t; timings >> t;)
                newMode.push_back(t);
            newMode.insert(newMode.end(), {"-hsync", "+vsync"});
            xrandr(newMode);
        }
        // Each output takes each mode once; adding it again is refused.
        const std::string made = output(i) + "/" + mode;
        if (modesMade.insert(made).second)
            xrandr({"--addmode", output(i), mode});
        settings.insert(settings.end(), {"--mode", mode, "--pos",
                                         std::to_string(monitor.position.x) + "x" +
                                             std::to_string(monitor.position.y)});
        if (monitor.primary) {
            settings.push_back("--primary");
            anyPrimary = true;
        }
    }
    // Without this, a primary mark set by an earlier layout would remain.
    if (!anyPrimary)
        settings.push_back("--noprimary");
    xrandr(settings);
}

void XorgServer::saveDesktop(const std::string& name) const {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr)
        return;
    XWindowAttributes root;
    XGetWindowAttributes(d, DefaultRootWindow(d), &root);
    XImage* shot =
        XGetImage(d, DefaultRootWindow(d), 0, 0, root.width, root.height, AllPlanes, ZPixmap);
    if (shot != nullptr) {
        sf::Image image;
        image.create(root.width, root.height);
        for (int y = 0; y < root.height; ++y)
            for (int x = 0; x < root.width; ++x) {
                // At 24 bits a pixel reads as 0xRRGGBB: 0x336699 becomes red 51, green 102, blue
                // 153.
                const unsigned long p = XGetPixel(shot, x, y);
                image.setPixel(x, y,
                               sf::Color((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff)); // 24 bits
            }
        XDestroyImage(shot);
        const fs::path folder = fs::path(PEBBLENOOK_BINARY_DIR) / "screenshots";
        fs::create_directories(folder);
        // SFML picks the picture format from the extension, so the name needs one it can write.
        image.saveToFile((folder / name).string());
    }
    XCloseDisplay(d);
}
