// Makes the game's icons: the crosshair image scaled down to square icons. A .png gets one
// size; a .ico (the Windows executable's icon) gets every size given, each as a 32-bit bitmap
// with its alpha.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <SFML/Graphics/Image.hpp>

namespace {

// Box filter with alpha weighting, so transparent pixels do not darken the edges.
sf::Image scaled(const sf::Image& source, unsigned size) {
    const sf::Vector2u in = source.getSize();
    sf::Image icon;
    icon.create(size, size, sf::Color::Transparent);
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x) {
            const unsigned x0 = x * in.x / size, x1 = std::max(x0 + 1, (x + 1) * in.x / size);
            const unsigned y0 = y * in.y / size, y1 = std::max(y0 + 1, (y + 1) * in.y / size);
            double r = 0, g = 0, b = 0, a = 0, count = 0;
            for (unsigned sy = y0; sy < y1; ++sy)
                for (unsigned sx = x0; sx < x1; ++sx) {
                    const sf::Color c = source.getPixel(sx, sy);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                    ++count;
                }
            if (a > 0)
                icon.setPixel(
                    x, y,
                    sf::Color(static_cast<sf::Uint8>(r / a), static_cast<sf::Uint8>(g / a),
                              static_cast<sf::Uint8>(b / a), static_cast<sf::Uint8>(a / count)));
        }
    return icon;
}

void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}
void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// One icon image as Windows stores it: a bitmap header whose height counts the colour rows and
// the transparency mask's, the BGRA rows bottom up, then the 1-bit mask (all zero: the alpha
// decides).
std::string iconBitmap(const sf::Image& icon) {
    const unsigned size = icon.getSize().x;
    std::string bytes;
    put32(bytes, 40); // BITMAPINFOHEADER
    put32(bytes, size);
    put32(bytes, size * 2);
    put16(bytes, 1);  // planes
    put16(bytes, 32); // bits per pixel
    put32(bytes, 0);  // no compression
    put32(bytes, 0);
    put32(bytes, 0);
    put32(bytes, 0);
    put32(bytes, 0);
    put32(bytes, 0);
    for (unsigned row = size; row-- > 0;)
        for (unsigned x = 0; x < size; ++x) {
            const sf::Color c = icon.getPixel(x, row);
            bytes += {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r),
                      static_cast<char>(c.a)};
        }
    const unsigned maskRow = ((size + 31) / 32) * 4; // rows padded to 32 bits
    bytes.append(static_cast<std::size_t>(maskRow) * size, '\0');
    return bytes;
}

std::string iconFile(const std::vector<sf::Image>& icons) {
    std::string file;
    put16(file, 0);
    put16(file, 1); // an icon, not a cursor
    put16(file, static_cast<std::uint32_t>(icons.size()));
    std::vector<std::string> images;
    for (const sf::Image& icon : icons)
        images.push_back(iconBitmap(icon));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(icons.size());
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const unsigned size = icons[i].getSize().x;
        file += static_cast<char>(size >= 256 ? 0 : size); // 0 stands for 256
        file += static_cast<char>(size >= 256 ? 0 : size);
        file += '\0'; // no palette
        file += '\0';
        put16(file, 1);
        put16(file, 32);
        put32(file, static_cast<std::uint32_t>(images[i].size()));
        put32(file, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const std::string& image : images)
        file += image;
    return file;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icon <crosshair.png> <icon.png|icon.ico> <size>...\n");
        return 2;
    }
    sf::Image source;
    if (!source.loadFromFile(argv[1])) {
        std::fprintf(stderr, "make_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string output = argv[2];
    std::vector<sf::Image> icons;
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > 256 || source.getSize().x == 0 || source.getSize().y == 0) {
            std::fprintf(stderr, "make_icon: no icon of size %s\n", argv[i]);
            return 1;
        }
        icons.push_back(scaled(source, static_cast<unsigned>(size)));
    }

    bool written = false;
    if (endsWith(output, ".ico")) {
        const std::string file = iconFile(icons);
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        written =
            static_cast<bool>(out.write(file.data(), static_cast<std::streamsize>(file.size())));
    } else {
        written = icons.size() == 1 && icons.front().saveToFile(output);
    }
    if (!written) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
