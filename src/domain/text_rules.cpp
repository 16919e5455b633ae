/*
 * Classifies single UTF-16 units and trims text by the same white-space set. `isPatternWhiteSpace`
 * derives from `isWhiteSpace`, so a change to that set reaches both the patterns and the trimming.
 */
#include "text_rules.h"

namespace orbilume::domain {

bool isWhiteSpace(char16_t c)
{
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680) {
        return true;
    }
    if (c >= 0x2000 && c <= 0x200A) {
        return true;
    }
    return c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool isPatternWhiteSpace(char16_t c)
{
    return c != 0x85 && isWhiteSpace(c);
}

bool isLineTerminator(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

QString trimWhiteSpace(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpace(text.at(begin).unicode())) {
        ++begin;
    }
    // In text of white space alone `begin` has already reached `end`, so this loop stops at once
    // and the result is empty.
    while (end > begin && isWhiteSpace(text.at(end - 1).unicode())) {
        --end;
    }
    return text.mid(begin, end - begin);
}

} // namespace orbilume::domain
