// Window geometry of the stored layouts is in twips: 15 twips are one pixel at 96 dots per inch.
#pragma once
#include <cmath>

namespace kovani {

inline int twipsPerPixel(double dotsPerInch = 96.0) {
    return int(std::lround(1440.0 / dotsPerInch));
}
inline int twipsToPixels(int twips, double dotsPerInch = 96.0) {
    return int(std::lround(twips * dotsPerInch / 1440.0));
}
inline int pixelsToTwips(int pixels, double dotsPerInch = 96.0) {
    return int(std::lround(pixels * 1440.0 / dotsPerInch));
}

} // namespace kovani
