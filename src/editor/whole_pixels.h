#pragma once

#include <cmath>

// A place the editor works out itself (a placement, a distribution, a centring) lands on a whole
// pixel, a half going right or down, so that pages stay free of places no one asked for. Places
// that a page or the user gives are kept as they are.
inline float wholePixel(float place)
{
    return std::floor(place + 0.5f);
}
