#include "tools/presentbake/PresentBake.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>

namespace presentbake {

namespace {

constexpr int kSampleRate = 22050;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

void PutLE(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    Put32(out, static_cast<std::uint32_t>(crc32(0L, typed.data(), static_cast<uInt>(typed.size()))));
}

std::optional<std::uint32_t> ParseColor(const std::string& hex) {
    if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
}

// Coverage of a ring between radii `inner` and `outer` (in pixels) at distance d, smoothed over a pixel.
float Ring(float d, float inner, float outer) {
    const float in = std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
    const float out = std::clamp(outer - d + 0.5f, 0.0f, 1.0f);
    return std::min(in, out);
}

void Paint(std::vector<std::uint8_t>& rgba, int width, int x, int y, std::uint32_t color, float coverage) {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    rgba[at] = static_cast<std::uint8_t>(color >> 24);
    rgba[at + 1] = static_cast<std::uint8_t>(color >> 16);
    rgba[at + 2] = static_cast<std::uint8_t>(color >> 8);
    rgba[at + 3] = static_cast<std::uint8_t>(std::lround(static_cast<float>(color & 0xFFu) * coverage));
}

std::vector<std::uint8_t> RingSheet(int size, std::uint32_t color, float inner, int columns, int rows) {
    const int width = size * columns;
    const int height = size * rows;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    const int frames = columns * rows;
    const float r = static_cast<float>(size) / 2.0f - 1.0f;
    const float thickest = 1.0f - (1.0f - inner) / 3.0f;
    for (int f = 0; f < frames; ++f) {
        // The ring grows and shrinks again over the frames: a pulse that loops without a jump.
        const float phase =
            frames == 1
                ? 0.0f
                : std::sin(std::numbers::pi_v<float> * static_cast<float>(f) / static_cast<float>(frames));
        const float innerShare = inner + (thickest - inner) * phase;
        const int ox = (f % columns) * size;
        const int oy = (f / columns) * size;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(size) / 2.0f;
                const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(size) / 2.0f;
                Paint(rgba, width, ox + x, oy + y, color,
                      Ring(std::sqrt(dx * dx + dy * dy), r * innerShare, r));
            }
        }
    }
    return rgba;
}

std::vector<std::uint8_t> Disc(int size, std::uint32_t color) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
    const float r = static_cast<float>(size) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - r;
            const float dy = static_cast<float>(y) + 0.5f - r;
            const float d = std::sqrt(dx * dx + dy * dy) / r;
            Paint(rgba, size, x, y, color, std::clamp(1.0f - d * d, 0.0f, 1.0f));
        }
    }
    return rgba;
}

// A picture drawn from parts: each part is a test of a point (in pixels, origin top left, y down) and a
// colour, painted over the parts before it.
struct Part {
    std::function<bool(float, float)> covers;
    std::uint32_t color = 0;
};

// A picture of parts drawn earlier in the source, which a later one may paint again at another place and
// size ("use").
struct PartsPicture {
    float width = 0;
    float height = 0;
    std::vector<Part> parts;
};
using PartsPictures = std::map<std::string, PartsPicture, std::less<>>;

constexpr int kSamples = 4; // per side of a pixel: 16 samples smooth the edges

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    const float length = dx * dx + dy * dy;
    const float t = length > 0.0f ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length, 0.0f, 1.0f) : 0.0f;
    const float ex = px - (ax + t * dx);
    const float ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

std::optional<Part> ReadPart(const std::string& text);

// The parts of an earlier picture fitted into the rectangle X Y W H: "use PATH X Y W H". Nothing when
// the words do not make one or PATH is not an earlier picture of parts.
std::optional<std::vector<Part>> ReadUse(const std::string& text, const PartsPictures& earlier) {
    std::istringstream words(text);
    std::string kind;
    std::string path;
    float x = 0, y = 0, w = 0, h = 0;
    std::string extra;
    if (!(words >> kind >> path >> x >> y >> w >> h) || (words >> extra) || w <= 0 || h <= 0) {
        return std::nullopt;
    }
    const auto found = earlier.find(path);
    if (found == earlier.end()) {
        return std::nullopt;
    }
    const PartsPicture& picture = found->second;
    std::vector<Part> parts;
    for (const Part& part : picture.parts) {
        const float sx = picture.width / w;
        const float sy = picture.height / h;
        parts.push_back({[=, covers = part.covers](float px, float py) {
                             return px >= x && px < x + w && py >= y && py < y + h &&
                                    covers((px - x) * sx, (py - y) * sy);
                         },
                         part.color});
    }
    return parts;
}

// The parts of a part's words: one shape, or an earlier picture's shapes; nothing when they do not
// make any.
std::optional<std::vector<Part>> ReadParts(const std::string& text, const PartsPictures& earlier) {
    std::istringstream words(text);
    std::string kind;
    if (words >> kind && kind == "use") {
        return ReadUse(text, earlier);
    }
    auto part = ReadPart(text);
    if (!part) {
        return std::nullopt;
    }
    return std::vector<Part>{std::move(*part)};
}

// One part from its words, nothing when they do not make one.
std::optional<Part> ReadPart(const std::string& text) {
    std::istringstream words(text);
    std::string kind;
    if (!(words >> kind)) {
        return std::nullopt;
    }
    // The colour comes first in a polygon (its points run to the end), last in the other parts.
    std::vector<std::string> rest;
    for (std::string word; words >> word;) {
        rest.push_back(word);
    }
    if (rest.empty()) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> color = ParseColor(kind == "poly" ? rest.front() : rest.back());
    if (!color) {
        return std::nullopt;
    }
    std::vector<float> numbers;
    for (std::size_t i = kind == "poly" ? 1 : 0; i < (kind == "poly" ? rest.size() : rest.size() - 1); ++i) {
        try {
            std::size_t used = 0;
            numbers.push_back(std::stof(rest[i], &used));
            if (used != rest[i].size()) {
                return std::nullopt;
            }
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    const auto n = [&](std::size_t i) {
        return numbers[i];
    };
    Part part;
    part.color = *color;
    if (kind == "rect" && numbers.size() == 4) {
        const float x = n(0), y = n(1), w = n(2), h = n(3);
        part.covers = [=](float px, float py) {
            return px >= x && px < x + w && py >= y && py < y + h;
        };
    } else if (kind == "disc" && numbers.size() == 3) {
        const float cx = n(0), cy = n(1), r = n(2);
        part.covers = [=](float px, float py) {
            return (px - cx) * (px - cx) + (py - cy) * (py - cy) < r * r;
        };
    } else if (kind == "ring" && numbers.size() == 4) {
        const float cx = n(0), cy = n(1), r = n(2), inner = n(3);
        part.covers = [=](float px, float py) {
            const float d = (px - cx) * (px - cx) + (py - cy) * (py - cy);
            return d < r * r && d >= inner * inner;
        };
    } else if (kind == "line" && numbers.size() == 5) {
        const float ax = n(0), ay = n(1), bx = n(2), by = n(3), half = n(4) / 2.0f;
        part.covers = [=](float px, float py) {
            return SegmentDistance(px, py, ax, ay, bx, by) < half;
        };
    } else if (kind == "poly" && numbers.size() >= 6 && numbers.size() % 2 == 0 && numbers.size() <= 64) {
        part.covers = [points = numbers](float px, float py) {
            // Even-odd: a ray to the right crosses the outline an odd number of times from inside.
            bool inside = false;
            const std::size_t count = points.size() / 2;
            for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
                const float xi = points[2 * i], yi = points[2 * i + 1];
                const float xj = points[2 * j], yj = points[2 * j + 1];
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) {
                    inside = !inside;
                }
            }
            return inside;
        };
    } else {
        return std::nullopt;
    }
    return part;
}

// Paints `color` at `coverage` over what the pixel holds (straight alpha).
void PaintOver(std::vector<std::uint8_t>& rgba, std::size_t at, std::uint32_t color, float coverage) {
    const float sa = static_cast<float>(color & 0xFFu) / 255.0f * coverage;
    if (sa <= 0.0f) {
        return;
    }
    const float da = static_cast<float>(rgba[at + 3]) / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    for (int c = 0; c < 3; ++c) {
        const float src = static_cast<float>((color >> (24 - 8 * c)) & 0xFFu);
        const float dst = static_cast<float>(rgba[at + static_cast<std::size_t>(c)]);
        rgba[at + static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>(std::lround((src * sa + dst * da * (1.0f - sa)) / oa));
    }
    rgba[at + 3] = static_cast<std::uint8_t>(std::lround(oa * 255.0f));
}

std::vector<std::uint8_t> Parts(int width, int height, const std::vector<Part>& parts) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    for (const Part& part : parts) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        hits +=
                            part.covers(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                                        static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples)
                                ? 1
                                : 0;
                    }
                }
                const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                        static_cast<std::size_t>(x)) *
                                       4;
                PaintOver(rgba, at, part.color, static_cast<float>(hits) / (kSamples * kSamples));
            }
        }
    }
    return rgba;
}

std::vector<std::int16_t> Tone(float seconds, float hertz) {
    const int count = static_cast<int>(seconds * kSampleRate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / count;
        phase += 2.0 * std::numbers::pi * hertz * std::pow(0.5, t) / kSampleRate;
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(std::sin(phase) * (1.0 - t) * 12000.0));
    }
    return samples;
}

std::vector<std::int16_t> Noise(float seconds) {
    const int count = static_cast<int>(seconds * kSampleRate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    std::uint32_t state = 0x2545F491u;
    for (int i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double value = static_cast<double>(state % 20001u) / 10000.0 - 1.0;
        const double t = static_cast<double>(i) / count;
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(value * (1.0 - t) * (1.0 - t) * 9000.0));
    }
    return samples;
}

} // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) * 4 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(y) * width * 4;
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(width) * 4);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);

    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, no interlace
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out{'R', 'I', 'F', 'F'};
    PutLE(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(out, 16, 4);
    PutLE(out, 1, 2); // PCM
    PutLE(out, 1, 2); // mono
    PutLE(out, static_cast<std::uint32_t>(sampleRate), 4);
    PutLE(out, static_cast<std::uint32_t>(sampleRate * 2), 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLE(out, dataBytes, 4);
    for (const std::int16_t s : samples) {
        PutLE(out, static_cast<std::uint16_t>(s), 2);
    }
    return out;
}

std::optional<Files> Bake(std::string_view source, std::string& error) {
    Files files;
    PartsPictures pictures;
    std::istringstream lines{std::string(source)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind.starts_with('#')) {
            continue;
        }
        std::string path;
        std::string shape;
        words >> path >> shape;
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (path.empty() || path.find("..") != std::string::npos || path.starts_with('/')) {
            return fail("a relative path is needed");
        }
        if (kind == "sprite" && shape == "parts") {
            int width = 0;
            int height = 0;
            words >> width >> height;
            if (width < 4 || width > 512 || height < 4 || height > 512) {
                return fail("a picture of parts needs a width and a height of 4 to 512");
            }
            std::string rest;
            std::getline(words, rest);
            std::vector<Part> parts;
            std::istringstream list(rest);
            std::string text;
            while (std::getline(list, text, ';')) {
                if (text.find_first_not_of(" \t\r") == std::string::npos) {
                    continue;
                }
                auto read = ReadParts(text, pictures);
                if (!read) {
                    return fail("cannot read the part '" + text + "'");
                }
                parts.insert(parts.end(), read->begin(), read->end());
            }
            if (parts.empty() || parts.size() > 64) {
                return fail("a picture of parts needs 1 to 64 parts");
            }
            files[path + ".png"] = EncodePng(width, height, Parts(width, height, parts));
            pictures[path] = {static_cast<float>(width), static_cast<float>(height), std::move(parts)};
        } else if (kind == "sprite") {
            int size = 0;
            std::string hex;
            words >> size >> hex;
            const auto color = ParseColor(hex);
            if (size < 4 || size > 512 || !color) {
                return fail("a size of 4 to 512 and a colour RRGGBBAA are needed");
            }
            if (shape == "ring") {
                float inner = 0.0f;
                int columns = 1;
                int rows = 1;
                words >> inner;
                if (!(words >> columns >> rows)) {
                    columns = 1;
                    rows = 1;
                }
                if (inner <= 0.0f || inner >= 1.0f || columns < 1 || rows < 1 || columns * rows > 64) {
                    return fail("a ring needs an inner share between 0 and 1 and at most 64 frames");
                }
                files[path + ".png"] =
                    EncodePng(size * columns, size * rows, RingSheet(size, *color, inner, columns, rows));
            } else if (shape == "disc") {
                files[path + ".png"] = EncodePng(size, size, Disc(size, *color));
            } else {
                return fail("unknown shape '" + shape + "'");
            }
        } else if (kind == "sound") {
            float seconds = 0.0f;
            words >> seconds;
            if (seconds <= 0.0f || seconds > 5.0f) {
                return fail("a length of up to 5 seconds is needed");
            }
            if (shape == "tone") {
                float hertz = 0.0f;
                words >> hertz;
                if (hertz < 20.0f || hertz > 8000.0f) {
                    return fail("a tone needs 20 to 8000 Hz");
                }
                files[path + ".wav"] = EncodeWav(Tone(seconds, hertz), kSampleRate);
            } else if (shape == "noise") {
                files[path + ".wav"] = EncodeWav(Noise(seconds), kSampleRate);
            } else {
                return fail("unknown sound '" + shape + "'");
            }
        } else {
            return fail("unknown kind '" + kind + "'");
        }
    }
    return files;
}

} // namespace presentbake
