#pragma once

// PresentBake: draws the presentation's pictures and sounds from a readable list (one asset per
// line) into PNG and WAV files. Pictures are simple shapes in flat colours; sounds short tones or
// noise bursts with a falling envelope. The same source always gives the same bytes.
//
//   # comment
//   sprite PATH ring SIZE RRGGBBAA INNER [COLUMNS ROWS]   a ring (inner radius as a share of the outer);
//                                                         with COLUMNS x ROWS, a flip-book of rings
//                                                         that pulse from INNER to 1 - (1 - INNER) / 3
//   sprite PATH disc SIZE RRGGBBAA                         a disc fading out towards its edge
//   sprite PATH parts WIDTH HEIGHT PART; PART; ...       a picture of parts painted in order over each
//                                                         other, in pixels from the top left:
//       rect X Y W H RRGGBBAA          disc CX CY R RRGGBBAA          ring CX CY R INNER RRGGBBAA
//       line X1 Y1 X2 Y2 WIDTH RRGGBBAA (round ends)     poly RRGGBBAA X1 Y1 X2 Y2 X3 Y3 ... (even-odd)
//       use PATH X Y W H   the parts of the picture of parts PATH, drawn earlier in the list, fitted
//                          into the rectangle (they count towards the 64 parts)
//   sound PATH tone SECONDS HERTZ                          a sine that falls an octave and fades out
//   sound PATH noise SECONDS                               a noise burst that fades out

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace presentbake {

// The files of a source: their paths relative to the output folder (with extension) and bytes.
using Files = std::map<std::string, std::vector<std::uint8_t>>;

// Nothing, with the reason in `error`, for a source with a line it cannot read.
std::optional<Files> Bake(std::string_view source, std::string& error);

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate);

} // namespace presentbake
