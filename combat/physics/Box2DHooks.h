#pragma once

// The program's own forms of two services that the physics engine takes from outside its world:
// its heap and its step timers. The packaged engine reaches both through exported functions
// (b2Alloc_Default/b2Free_Default, the b2Timer members), and the definitions in Box2DHooks.cpp take
// their place when the process loads, as any definition in the executable does.
//
// - The heap keeps the blocks a world gives back, by size class (powers of two up to 1 MiB), for the
//   next world: every match makes a new world, whose buffers grow like the last one's, so from the
//   second match on those growths no longer reach the system heap inside a tick. The first world
//   of the process finds a reserve (Prepare). At most kKeptBytes are kept;
//   the rest goes back at once.
// - The step timers measure nothing: the world's step profile is never read, and reading the clock
//   some ninety times a tick was a twentieth of a match's time.
//
// Nothing here changes what the engine computes.

#include <cstddef>
#include <cstdint>

namespace Box2DHooks {

inline constexpr std::size_t kKeptBytes = std::size_t{8} << 20;

// Blocks the engine asked for that had to come from the system heap, since the process started
// (blocks served again from the kept ones are not counted).
std::int64_t HeapAllocations();
// Bytes kept for reuse now.
std::size_t KeptBytes();
// Gives every kept block back to the system heap.
void ReleaseKept();
// Keeps `count` new blocks of the class of `bytes` (within the bound; none above the largest class).
void Reserve(std::size_t bytes, int count);
// True when the engine's calls reach these definitions (false if the engine was linked so that it
// keeps its own).
bool Installed();
// Once per process, at the first world (PhyWorld calls it, which also keeps this file in every
// program with a world): warns when the hooks are not installed, and keeps the first world's
// reserve.
void Prepare();

} // namespace Box2DHooks
