#include "combat/pathfinding/PathMap.h"

#include "combat/pathfinding/WrapInt.h"
#include "foundation/AtomicWrite.h"
#include "math/Fix64Math.h"

#include <algorithm>

namespace FindPath {

namespace {

// Little-endian unsigned value of `size` bytes at `pos`; bytes past the end read as 0.
std::uint64_t ReadLittleEndian(std::span<const std::byte> bytes, std::size_t pos, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t at = pos + i;
        const auto byte = at < bytes.size() ? std::to_integer<std::uint64_t>(bytes[at]) : 0;
        value |= byte << (8 * i);
    }
    return value;
}

void WriteLittleEndian(std::vector<std::byte>& out, std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
    }
}

std::int32_t AsInt32(std::uint64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Whether bounds of wide x high cells are sound: neither side reversed, no side longer than a map
// can hold (even with the other side 0), and at most MaxCells cells in all. The product is only
// taken once both sides are known to be small.
bool SoundSize(std::int64_t wide, std::int64_t high, std::int64_t maxCells) {
    if (wide < 0 || high < 0 || wide > maxCells || high > maxCells) {
        return false;
    }
    return wide * high <= maxCells;
}

std::string BoundsText(std::int64_t minX, std::int64_t minY, std::int64_t maxX, std::int64_t maxY) {
    return "(" + std::to_string(minX) + ", " + std::to_string(minY) + ")-(" + std::to_string(maxX) + ", " +
           std::to_string(maxY) + ")";
}

} // namespace

// --- PathGrid -----------------------------------------------------------------------------------------

PathGrid::PathGrid(int wide, int high)
    : mWide(wide)
    , mHigh(high) {
    if (wide < 0 || high < 0) {
        throw std::invalid_argument("path grid size " + std::to_string(wide) + " x " + std::to_string(high));
    }
    mCells.assign(static_cast<std::size_t>(wide) * static_cast<std::size_t>(high), 0);
}

// --- PathMap ------------------------------------------------------------------------------------------

PathMap::PathMap(Fix64 r, Fix64Vector2 min, Fix64Vector2 max, PathGrid map)
    : mR(r)
    , mMinX(Fix64Math::FloorToInt(min.x))
    , mMinY(Fix64Math::FloorToInt(min.y))
    , mMaxY(Fix64Math::CeilToInt(max.y))
    , mMaxX(Fix64Math::CeilToInt(max.x)) {
    const std::int64_t wide = std::int64_t{mMaxX} - mMinX;
    const std::int64_t high = std::int64_t{mMaxY} - mMinY;
    if (!SoundSize(wide, high, MaxCells)) {
        throw std::invalid_argument("path map bounds " + BoundsText(mMinX, mMinY, mMaxX, mMaxY) +
                                    " are reversed or hold more than " + std::to_string(MaxCells) + " cells");
    }
    if (map.wide() != wide || map.high() != high) {
        throw std::invalid_argument("path grid of " + std::to_string(map.wide()) + " x " +
                                    std::to_string(map.high()) + " cells for bounds " +
                                    BoundsText(mMinX, mMinY, mMaxX, mMaxY));
    }
    mWide = static_cast<int>(wide);
    mHigh = static_cast<int>(high);
    mMap = std::move(map);
    mHasGrid = true;
}

bool PathMap::Walk(int index) const {
    if (index < 0 || mWide <= 0) {
        return false;
    }
    return Walk(index % mWide, index / mWide);
}

PathCell PathMap::FromFix64Vector2(Fix64Vector2 v) const {
    return {WrapSub(Fix64Math::FloorToInt(v.x), mMinX), WrapSub(mMaxY, Fix64Math::CeilToInt(v.y))};
}

Fix64Vector2 PathMap::ToFix64Vector2(int w, int h) const {
    return {Fix64(WrapAdd(w, mMinX)), Fix64(WrapSub(mMaxY, h))};
}

void PathMap::PunctureImpede(Fix64Vector2 v1, Fix64Vector2 v2) {
    FillRect(v1, v2, 1);
}

void PathMap::CreateImpede(Fix64Vector2 v1, Fix64Vector2 v2) {
    FillRect(v1, v2, 0);
}

void PathMap::FillRect(Fix64Vector2 v1, Fix64Vector2 v2, int value) {
    const PathCell a = FromFix64Vector2(v1);
    const PathCell b = FromFix64Vector2(v2);
    if (b.w < a.w) {
        return;
    }
    const int w0 = std::max(a.w, 0);
    const int w1 = std::min(b.w, mMap.wide() - 1);
    const int h0 = std::max(a.h, 0);
    const int h1 = std::min(b.h, mMap.high() - 1);
    for (int w = w0; w <= w1; ++w) {
        for (int h = h0; h <= h1; ++h) {
            mMap.Set(w, h, value);
        }
    }
}

bool PathMap::SetWalk(PathGrid& map, int index) {
    if (index < 0 || map.wide() <= 0) {
        return false;
    }
    const int w = index % map.wide();
    const int h = index / map.wide();
    if (!map.Contains(w, h)) {
        return false;
    }
    map.Set(w, h, 1);
    return true;
}

std::vector<std::byte> PathMap::ConvertMapToBytes() const {
    const int count = mWide * mHigh / 8;
    std::vector<std::byte> bytes(static_cast<std::size_t>(count) + 1, std::byte{0});
    for (int k = 0; k <= count; ++k) {
        unsigned bits = 0;
        for (int b = 0; b < 8; ++b) {
            if (Walk(8 * k + b)) {
                bits |= 1U << b;
            }
        }
        bytes[static_cast<std::size_t>(k)] = static_cast<std::byte>(bits);
    }
    return bytes;
}

PathGrid PathMap::ConvertBytesToMap(std::span<const std::byte> bytes) const {
    const int count = mWide * mHigh / 8;
    if (bytes.size() < static_cast<std::size_t>(count) + 1) {
        throw PathMapFormatError("path map cell block of " + std::to_string(bytes.size()) + " bytes, " +
                                 std::to_string(count + 1) + " needed for " + std::to_string(mWide) + " x " +
                                 std::to_string(mHigh) + " cells");
    }
    PathGrid map(mWide, mHigh);
    for (int k = 0; k <= count; ++k) {
        const auto bits = std::to_integer<unsigned>(bytes[static_cast<std::size_t>(k)]);
        for (int b = 0; b < 8; ++b) {
            if ((bits & (1U << b)) != 0 && !SetWalk(map, 8 * k + b)) {
                throw PathMapFormatError("path map cell bit " + std::to_string(8 * k + b) +
                                         " lies past its " + std::to_string(mWide) + " x " +
                                         std::to_string(mHigh) + " cells");
            }
        }
    }
    return map;
}

std::vector<std::byte> PathMap::SerializeToBytes() const {
    const std::vector<std::byte> block = ConvertMapToBytes();
    std::vector<std::byte> out;
    out.reserve(HeaderSize + block.size());
    WriteLittleEndian(out, static_cast<std::uint64_t>(mR.RawValue()), 8);
    WriteLittleEndian(out, static_cast<std::uint32_t>(mMinX), 4);
    WriteLittleEndian(out, static_cast<std::uint32_t>(mMinY), 4);
    WriteLittleEndian(out, static_cast<std::uint32_t>(mMaxX), 4);
    WriteLittleEndian(out, static_cast<std::uint32_t>(mMaxY), 4);
    WriteLittleEndian(out, block.size(), 2);
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

void PathMap::SerializeThis(const std::filesystem::path& filePath) const {
    // Written beside the old file and then moved over it: a failed write never leaves a cut map.
    AtomicWrite::WriteAllBytes(filePath, SerializeToBytes());
}

void PathMap::DeSerializeThis(std::span<const std::byte> bytes) {
    const Fix64 r = Fix64::FromRaw(static_cast<std::int64_t>(ReadLittleEndian(bytes, 0, 8)));
    const std::int32_t minX = AsInt32(ReadLittleEndian(bytes, 8, 4));
    const std::int32_t minY = AsInt32(ReadLittleEndian(bytes, 12, 4));
    const std::int32_t maxX = AsInt32(ReadLittleEndian(bytes, 16, 4));
    const std::int32_t maxY = AsInt32(ReadLittleEndian(bytes, 20, 4));
    const auto n = static_cast<std::size_t>(ReadLittleEndian(bytes, 24, 2));

    // The bounds decide the allocation, so they are checked before anything is kept or made.
    const std::int64_t wide = std::int64_t{maxX} - minX;
    const std::int64_t high = std::int64_t{maxY} - minY;
    if (!SoundSize(wide, high, MaxCells)) {
        *this = PathMap();
        throw PathMapFormatError("path map header bounds " + BoundsText(minX, minY, maxX, maxY) +
                                 " are reversed or hold more than " + std::to_string(MaxCells) + " cells");
    }
    mR = r;
    mMinX = minX;
    mMinY = minY;
    mMaxX = maxX;
    mMaxY = maxY;
    mWide = static_cast<int>(wide);
    mHigh = static_cast<int>(high);
    mMap = PathGrid();
    mHasGrid = false;

    const std::size_t available = bytes.size() > HeaderSize ? bytes.size() - HeaderSize : 0;
    try {
        mMap = ConvertBytesToMap(bytes.subspan(std::min(bytes.size(), HeaderSize), std::min(n, available)));
    } catch (const PathMapFormatError&) {
        throw;
    } catch (const std::exception& e) {
        // Only the format error leaves this reader, whatever the grid's own checks say.
        mMap = PathGrid();
        throw PathMapFormatError(std::string("path map cell block: ") + e.what());
    }
    mHasGrid = true;
}

} // namespace FindPath
