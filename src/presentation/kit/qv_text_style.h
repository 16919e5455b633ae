#pragma once

#include <QColor>
#include <QFont>

namespace orbilume::presentation {

/// A text style: size in logical pixels, weight (400, 500, 600), line height
/// as a factor of the size, a colour (invalid = inherit the surrounding
/// text colour), and whether it is set in the fixed-width font (for texts
/// compared character by character, such as fingerprints).
struct QvTextStyle
{
    qreal size = 14;
    int weight = 400;
    qreal lineHeight = 1.0;
    QColor color;
    bool fixedPitch = false;

    /// The font of the kit's family (or the fixed-width one) at this size and weight.
    QFont font() const;
    /// The distance from one baseline to the next.
    qreal lineSpacing() const { return size * lineHeight; }

    QvTextStyle withColor(QColor c) const
    {
        QvTextStyle copy = *this;
        copy.color = c;
        return copy;
    }
    QvTextStyle withSize(qreal s) const
    {
        QvTextStyle copy = *this;
        copy.size = s;
        return copy;
    }
    QvTextStyle withFixedPitch() const
    {
        QvTextStyle copy = *this;
        copy.fixedPitch = true;
        return copy;
    }

    /// Every member interpolated at t (colours channel by channel).
    static QvTextStyle lerp(const QvTextStyle &a, const QvTextStyle &b, qreal t);
    static QColor lerp(const QColor &a, const QColor &b, qreal t);

    bool operator==(const QvTextStyle &) const = default;
};

/// The static styles of the typography: the base style copied with a size and a weight.
struct QvTextStyles
{
    static QvTextStyle base() { return {}; }
    static QvTextStyle regular(qreal size) { return {size, 400, 1.0, {}}; }
    static QvTextStyle medium(qreal size) { return {size, 500, 1.0, {}}; }
    static QvTextStyle semiBold(qreal size) { return {size, 600, 1.0, {}}; }

    static QvTextStyle regular10() { return regular(10); }
    static QvTextStyle regular12() { return regular(12); }
    static QvTextStyle regular14() { return regular(14); }
    static QvTextStyle regular16() { return regular(16); }
    static QvTextStyle regular20() { return regular(20); }
    static QvTextStyle regular30() { return regular(30); }
    static QvTextStyle regular40() { return regular(40); }
    static QvTextStyle medium14() { return medium(14); }
    static QvTextStyle medium16() { return medium(16); }
    static QvTextStyle semiBold8() { return semiBold(8); }
    static QvTextStyle semiBold12() { return semiBold(12); }
    static QvTextStyle semiBold16() { return semiBold(16); }
    static QvTextStyle semiBold18() { return semiBold(18); }
    static QvTextStyle semiBold20() { return semiBold(20); }
    static QvTextStyle semiBold24() { return semiBold(24); }
    static QvTextStyle semiBold30() { return semiBold(30); }
    static QvTextStyle semiBold40() { return semiBold(40); }
    static QvTextStyle dialogBulletPointTextGrey()
    {
        return {16, 400, 1.0, QColor::fromRgba(0xFF888888)};
    }
    static QvTextStyle ctxMenuText() { return {16, 400, 1.5, {}}; }
    static QvTextStyle ctxMenuDisabledText() { return ctxMenuText(); }
};

} // namespace orbilume::presentation
