#pragma once

// MatchStateHash: one 64-bit digest of everything a running match decides, for comparing two runs of
// the same frames (replays, peers, builds). It covers the frame index, the combat's clock and its
// random generator, every player's money, kills and damage dealt, and every unit's position, hit
// points, kind, weapon and rounds left, walked in the match's own orders.

#include <cstdint>

class GameMode;

std::uint64_t MatchStateHash(const GameMode& gameMode);
