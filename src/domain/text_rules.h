#pragma once

#include <QString>

namespace orbilume::domain {

/// White space as the validation rules understand it: the ASCII controls
/// tab to carriage return, the space, and the Unicode space separators,
/// line and paragraph separators, no-break spaces and the byte-order mark.
bool isWhiteSpace(char16_t c);

/// White space as the regular expressions of the input rules understand
/// `\s`: the same set as `isWhiteSpace` without U+0085.
bool isPatternWhiteSpace(char16_t c);

/// Line feed, carriage return, line separator and paragraph separator.
bool isLineTerminator(char16_t c);

/// The text without leading and trailing white space (`isWhiteSpace`).
QString trimWhiteSpace(const QString &text);

inline bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
inline bool isAsciiLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}
inline bool isAsciiUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}
inline bool isAsciiLetter(char16_t c)
{
    return isAsciiLower(c) || isAsciiUpper(c);
}
inline bool isAsciiHexDigit(char16_t c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace orbilume::domain
