/*
 * Shares equal texts through a thread-local pointer to the set of the outermost open pool; with no
 * pool open on the thread, `shared` hands its text back as it came.
 */
#include "text_pool.h"

namespace orbilume::infrastructure::dto {

namespace {

thread_local QSet<QString> *t_openTexts = nullptr;

} // namespace

TextPool::TextPool()
{
    if (!t_openTexts) {
        t_openTexts = &m_texts;
        m_installed = true;
    }
}

TextPool::~TextPool()
{
    // An inner pool never installed its set, so its end must leave the outer pool's pointer alone.
    if (m_installed) {
        t_openTexts = nullptr;
    }
}

QString TextPool::shared(QString text)
{
    if (!t_openTexts) {
        return text;
    }
    const auto found = t_openTexts->constFind(text);
    if (found != t_openTexts->constEnd()) {
        return *found;
    }
    t_openTexts->insert(text);
    return text;
}

} // namespace orbilume::infrastructure::dto
