#pragma once

#include "presentation/kit/theme_manager.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QTest>

namespace orbilume::presentation::test {

/// One look at a screen: a theme at a window size.
struct ScreenshotVariant
{
    ThemeMode mode;
    QSize size;

    /// "light 1280x900".
    QString name() const
    {
        return QStringLiteral("%1 %2x%3")
            .arg(mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"))
            .arg(size.width())
            .arg(size.height());
    }
};

/// Both themes at the two window sizes every screen is looked at in.
inline QList<ScreenshotVariant> screenshotVariants()
{
    QList<ScreenshotVariant> variants;
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        for (QSize size : {QSize(1280, 900), QSize(640, 480)}) {
            variants.append({mode, size});
        }
    }
    return variants;
}

/// The "mode" and "size" columns with one row per variant.
inline void addScreenshotRows()
{
    QTest::addColumn<ThemeMode>("mode");
    QTest::addColumn<QSize>("size");
    for (const ScreenshotVariant &variant : screenshotVariants()) {
        QTest::newRow(qPrintable(variant.name())) << variant.mode << variant.size;
    }
}

} // namespace orbilume::presentation::test
