// The main window widens for the account tree while it holds only its usage notes, and narrows back.
#pragma once
#include <QtGlobal>
#include <optional>

namespace kovani {

class AccountViewSwitch {
public:
    static constexpr int kAccountViewWidth = 5505; // twips

    // Widths are read back from whole pixels, so a width within half a pixel counts as the account width.
    explicit AccountViewSwitch(int twipsPerPixel = 15) : m_twipsPerPixel(twipsPerPixel) {}
    bool isAccountViewWidth(int width) const;

    // Widths in twips; each returns the width the window must take, or nothing to keep it.
    // "客服": back to the saved width when the window still has the account view's width.
    std::optional<int> showVisitors(int width) const;
    // "账户": the tree holds only the usage notes, so the window widens; the width before is kept.
    std::optional<int> showAccounts(int width, bool onlyUsageNotes);

    qint32 savedWidth() const { return m_savedWidth; }

private:
    int m_twipsPerPixel;
    qint32 m_savedWidth = 0;
};

} // namespace kovani
