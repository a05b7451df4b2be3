/*
 * Picks the window width when switching between the visitor list and the account tree:
 * showAccounts saves the width that showVisitors later restores.
 */
#include "shell/AccountViewSwitch.h"

#include <cstdlib>

namespace kovani {

bool AccountViewSwitch::isAccountViewWidth(int width) const {
    // Doubled to test half a pixel in whole numbers: at 15 twips per pixel, widths 5498 to 5512
    // all match.
    return 2 * std::abs(width - kAccountViewWidth) <= m_twipsPerPixel;
}

std::optional<int> AccountViewSwitch::showVisitors(int width) const {
    if (isAccountViewWidth(width) && m_savedWidth > 0) return m_savedWidth;
    return std::nullopt;
}

std::optional<int> AccountViewSwitch::showAccounts(int width, bool onlyUsageNotes) {
    if (!onlyUsageNotes || isAccountViewWidth(width)) return std::nullopt;
    m_savedWidth = width;
    return kAccountViewWidth;
}

} // namespace kovani
