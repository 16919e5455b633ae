/*
 * Keeps one pool pointer per thread, set and cleared only by the pool that found none open;
 * without a pool, `shared` hands the text back as it came.
 */
#include "value_pool.h"

namespace orbilume::infrastructure::dto {

namespace {

thread_local ValuePool *t_openPool = nullptr;

} // namespace

ValuePool::ValuePool()
{
    if (!t_openPool) {
        t_openPool = this;
        m_installed = true;
    }
}

ValuePool::~ValuePool()
{
    // An inner pool must not close the outer one.
    if (m_installed) {
        t_openPool = nullptr;
    }
}

ValuePool *ValuePool::open()
{
    return t_openPool;
}

QString ValuePool::shared(QString text)
{
    ValuePool *pool = open();
    if (!pool) {
        return text;
    }
    const auto found = pool->m_texts.constFind(text);
    if (found != pool->m_texts.constEnd()) {
        return *found;
    }
    pool->m_texts.insert(text);
    return text;
}

} // namespace orbilume::infrastructure::dto
