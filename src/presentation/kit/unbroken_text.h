#pragma once

#include <QString>

namespace orbilume::presentation {

/// `text` with a word joiner between its characters, so that a wrapped line
/// never breaks inside it: an id such as "a4:5e:60:0b:1c:ff" stays whole. The
/// joiners draw nothing.
inline QString unbrokenText(const QString &text)
{
    constexpr QChar kWordJoiner(0x2060);
    QString joined;
    joined.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Never between the halves of a surrogate pair.
        if (i > 0 && !text.at(i).isLowSurrogate()) {
            joined.append(kWordJoiner);
        }
        joined.append(text.at(i));
    }
    return joined;
}

} // namespace orbilume::presentation
