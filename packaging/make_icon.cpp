// Makes the desktop icon: the crosshair image scaled down to a square icon.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <SFML/Graphics/Image.hpp>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icon <crosshair.png> <icon.png> <size>\n");
        return 2;
    }
    sf::Image source;
    if (!source.loadFromFile(argv[1])) {
        std::fprintf(stderr, "make_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const unsigned size = static_cast<unsigned>(std::atoi(argv[3]));
    const sf::Vector2u in = source.getSize();
    if (size == 0 || in.x == 0 || in.y == 0)
        return 1;

    sf::Image icon;
    icon.create(size, size, sf::Color::Transparent);
    // Box filter with alpha weighting, so transparent pixels do not darken the edges.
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
    if (!icon.saveToFile(argv[2])) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
