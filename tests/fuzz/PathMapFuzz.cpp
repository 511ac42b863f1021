// Path-map files from untrusted bytes: the reader fails only with its format error, and a map it
// accepts writes back to bytes that read to the same map.

#include "combat/pathfinding/PathMap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::as_bytes(std::span(data, size));
    FindPath::PathMap map;
    try {
        map.DeSerializeThis(bytes);
    } catch (const FindPath::PathMapFormatError&) {
        if (map.hasGrid()) {
            std::abort(); // a refused file leaves no grid
        }
        return 0;
    }
    if (!map.hasGrid() || map.grid().wide() != map.wide() || map.grid().high() != map.high() ||
        static_cast<long long>(map.wide()) * map.high() > FindPath::PathMap::MaxCells) {
        std::abort();
    }
    const std::vector<std::byte> again = map.SerializeToBytes();
    FindPath::PathMap read;
    read.DeSerializeThis(again);
    if (!(read.grid() == map.grid()) || read.minX() != map.minX() || read.maxY() != map.maxY()) {
        std::abort();
    }
    // A few queries over the whole grid and past its edges.
    for (int w = -1; w <= map.wide() && w < 64; ++w) {
        (void)map.Walk(w, 0);
        (void)map.Walk(w, map.high() - 1);
    }
    (void)map.Walk(-1);
    (void)map.Walk(map.wide() * map.high());
    return 0;
}
