/*
 * Turns a text style into a QFont, and blends two colours or two whole styles.
 */
#include "presentation/kit/qv_text_style.h"

#include "presentation/kit/qv_fonts.h"

namespace orbilume::presentation {

QFont QvTextStyle::font() const
{
    QFont f(fixedPitch ? QvFonts::fixedFamily() : QvFonts::family());
    if (fixedPitch) {
        f.setStyleHint(QFont::Monospace);
        f.setFixedPitch(true);
    }
    // QFont does not accept a pixel size of 0 or less, so a size such as 0.3 becomes 1.
    f.setPixelSize(qMax(1, qRound(size)));
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QColor QvTextStyle::lerp(const QColor &a, const QColor &b, qreal t)
{
    if (!a.isValid() || !b.isValid()) {
        // An invalid colour has no channels to mix, so the result switches over at t = 0.5.
        return t < 0.5 ? a : b;
    }
    const auto mix = [t](int x, int y) { return qRound(x + (y - x) * t); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                  mix(a.alpha(), b.alpha()));
}

QvTextStyle QvTextStyle::lerp(const QvTextStyle &a, const QvTextStyle &b, qreal t)
{
    // Weights are rounded to whole numbers: from 400 to 600 at t = 0.25 gives 450.
    return {a.size + (b.size - a.size) * t, qRound(a.weight + (b.weight - a.weight) * t),
            a.lineHeight + (b.lineHeight - a.lineHeight) * t, lerp(a.color, b.color, t),
            t < 0.5 ? a.fixedPitch : b.fixedPitch};
}

} // namespace orbilume::presentation
