#pragma once

// MatchReport: the result table of a headless match, and its progress line.

#include "app/HeadlessMatch.h"

#include <string>

struct MatchSpeed {
    double wallSeconds = 0;
    // The slowest tick and the 99th percentile, in microseconds (0 when not measured).
    double p99TickMicros = 0;
    double maxTickMicros = 0;
};

std::string FormatMatchReport(const MatchResult& result, const MatchSpeed& speed);
// "tick 1200/18073  kills A 3 : B 2" (no line break).
std::string FormatMatchProgress(const HeadlessMatch& match);
