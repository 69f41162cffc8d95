#pragma once

#include <cmath>

// A place the editor works out itself (a placement, a distribution, a centring) lands on a whole
// pixel, a half going right or down, so that pages stay free of places no one asked for. Places
// that a page or the user gives are kept as they are.
inline float wholePixel(float place)
{
    return std::floor(place + 0.5f);
}

// Where an element that a drag moves by `shift` page pixels lands along one direction. The pointer
// travels in screen pixels, which at a zoom are fractions of page pixels, and a snap may line the
// element up with a half pixel; the element lands on the whole pixel nearest. Along a direction it
// does not move it keeps its place, even a half pixel that its page gave it.
inline float movedPlace(float place, float shift)
{
    return shift == 0 ? place : wholePixel(place + shift);
}
