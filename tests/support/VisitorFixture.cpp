/*
 * Joins the given values and fixed sample values into one tab-separated text of 20 fields.
 */
#include "support/VisitorFixture.h"

#include <QStringList>

namespace kovani::test {

QString VisitorFixture::onlineFrame(const QString& state, const QString& number, const QString& location,
                                    const QString& referrer, const QString& title, const QString& address) {
    // Fields by position from 0: state at 1, number at 2, location at 4, referrer at 12, title at
    // 18 and address at 19. The empty fields still take their place, so a frame always has 19
    // tabs.
    const QStringList fields = {QStringLiteral("02"),
                                state,
                                number,
                                QStringLiteral("10.0.0.9"),
                                location,
                                QStringLiteral("2026-12-15 08:30:05"),
                                QStringLiteral("2026-12-14 21:00:00"),
                                QStringLiteral("gb2312"),
                                QStringLiteral("guest"),
                                QStringLiteral("zh-cn"),
                                QStringLiteral("32"),
                                QStringLiteral("1920*1080"),
                                referrer,
                                QString(),
                                QString(),
                                QStringLiteral("Firefox"),
                                QStringLiteral("Linux"),
                                QString(),
                                title,
                                address};
    return fields.join(QLatin1Char('\t'));
}

} // namespace kovani::test
