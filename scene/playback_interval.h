#pragma once

namespace motifs {

// The time between two images of playback, in milliseconds: the range of the window's Speed bar
// and where it starts, and so also what motifs-export's --interval takes and assumes.
inline constexpr int Interval_Min = 100;
inline constexpr int Interval_Max = 2000;
inline constexpr int Interval_Default = 500;

} // namespace motifs
