/*
 * Measures nesting in one pass over the bytes with a counter, so the check itself needs no
 * recursion.
 */
#include "json_depth.h"

namespace orbilume::tools {

bool nestsDeeperThan(const QByteArray &text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so an escaped quote does not end the string.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // With limit 2, "[[" passes and a third "[" returns true.
            if (++depth > limit) {
                return true;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

} // namespace orbilume::tools
