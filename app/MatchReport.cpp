/*
 * Formats a match for the terminal: a full report once it is over, and a one-line progress text
 * read from a running one. The report is built from top to bottom as a summary line, a player
 * table, an optional speed line and the state hash. Both functions return strings and leave the
 * printing to their caller.
 */
#include "app/MatchReport.h"

#include "combat/Combat.h"
#include "gamedata/HeroType.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>

namespace {

// Columns are padded by code points, so names in Chinese line up as well as ASCII ones do in a
// terminal whose wide glyphs take two cells.
std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes the UTF-8 character has, and characters of three or
        // four bytes count as two cells. "中a" is thus 3 + 1 bytes but 2 + 1 = 3 cells wide.
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        width += length >= 3 ? 2 : 1;
        i += length;
    }
    return width;
}

// Pads by cells: "中等" fills 4, so a width of 6 adds two spaces. Text already wide enough is
// returned whole, never cut.
std::string PadRight(std::string_view text, std::size_t width) {
    std::string out(text);
    const std::size_t w = DisplayWidth(text);
    if (w < width) {
        out.append(width - w, ' ');
    }
    return out;
}

const char* CampLetter(CampId camp) {
    switch (camp) {
    case CampId::CampA:
        return "A";
    case CampId::CampB:
        return "B";
    default:
        return "-";
    }
}

} // namespace

std::string FormatMatchReport(const MatchResult& r, const MatchSpeed& speed) {
    std::string out;
    const std::string score = fmt::format("{} : {}", r.campAKills, r.campBKills);
    std::string verdict;
    // Tested first, so an unfinished match reads "no result" whatever winCamp holds.
    if (!r.finished) {
        verdict = "no result";
    } else if (r.winCamp == CampId::None) {
        verdict = "draw";
    } else {
        verdict = fmt::format("camp {} wins", CampLetter(r.winCamp));
    }
    out += fmt::format("{}, seed {}: {}, kills camp A {} camp B ({:.1f} s of match, {} ticks)\n\n", r.map,
                       r.seed, verdict, score, r.matchTime.AsDouble(), r.ticks);

    // Starting from the headings' own widths keeps them aligned when every name is shorter or
    // there are no players.
    std::size_t nameWidth = DisplayWidth("player");
    std::size_t heroWidth = DisplayWidth("hero");
    for (const PlayerResult& p : r.players) {
        nameWidth = std::max(nameWidth, DisplayWidth(p.name));
        heroWidth = std::max(heroWidth, DisplayWidth(HeroTypeName(p.hero)));
    }
    out +=
        fmt::format("  {:>2}  {}  camp  {}  {:>5}  {:>6}  {:>5}  {:>7}\n", "#", PadRight("player", nameWidth),
                    PadRight("hero", heroWidth), "kills", "deaths", "money", "damage");
    int rank = 0;
    for (const PlayerResult& p : r.players) {
        // Rank is just the position in r.players; nothing is sorted here, so that order also
        // decides who gets "MVP".
        ++rank;
        out += fmt::format("  {:>2}  {}  {:<4}  {}  {:>5}  {:>6}  {:>5}  {:>7.0f}{}\n", rank,
                           PadRight(p.name, nameWidth), CampLetter(p.camp),
                           PadRight(HeroTypeName(p.hero), heroWidth), p.kills, p.deaths, p.money,
                           p.damage.AsDouble(), rank == 1 ? "  MVP" : "");
    }
    out += "\n";
    const double matchSeconds = r.matchTime.AsDouble();
    // Guards the divisions below; without a measured time the line is left out. A 600 s match run
    // in 2 s shows as 300 times real time.
    if (speed.wallSeconds > 0) {
        out += fmt::format("speed: {} ticks in {:.3f} s: {:.0f} ticks/s, {:.0f} times real time", r.ticks,
                           speed.wallSeconds, r.ticks / speed.wallSeconds, matchSeconds / speed.wallSeconds);
        if (speed.p99TickMicros > 0) {
            out += fmt::format("; tick p99 {:.1f} us, slowest {:.1f} us", speed.p99TickMicros,
                               speed.maxTickMicros);
        }
        out += "\n";
    }
    out += fmt::format("state hash: {:016x}\n", r.stateHash);
    return out;
}

std::string FormatMatchProgress(const HeadlessMatch& match) {
    const GVG& m = match.match();
    return fmt::format("tick {:>5}  {:>5.1f} s left  kills A {} : B {}", match.ticks(),
                       m.remainTime().AsDouble(), m.campAKillCount(), m.campBKillCount());
}
