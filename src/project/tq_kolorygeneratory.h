// Colour interpolation and the generators that fill whole rows of the settings window's colour panels.
// Panels are keyed by their Tag, so the generators work on plain arrays and are tested without a window.
#pragma once

#include "project/pp_settings.h"

#include <array>

// Colour i of n from `from` to `to`, channel by channel; with lastIsTo the last step is `to` itself. The
// channels are rounded up and kept to their low byte, so a colour is always a valid 0x00BBGGRR value.
TColor InterpolujKolor(TColor from, TColor to, int n, int i, bool lastIsTo);

// The generation panels of one side, [0] generation IX (Tag x01) to [7] generation II (Tag x08): the six
// between the two ends become a gradient.
void GenerujGradientPokolen(std::array<TColor, 8>& panels);

// The tone panels by Tag (couple position, 1 to 63). The generation-6 couples (32 .. 62) are filled in
// `runs` equal runs (1, 2 or 4) between each run's end colours, then every couple of generations 3 to 5
// takes the colour of the leftmost generation-6 couple on its father's line. Tags 1 and 2 stay.
void GenerujTonacje(std::array<TColor, 64>& tones, int runs);
