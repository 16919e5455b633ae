#pragma once

#include <QSet>
#include <QString>

namespace orbilume::infrastructure::dto {

/// While a `TextPool` is open on a thread, equal texts decoded on that thread
/// share one copy: a whole configuration repeats its device types, bus
/// locations and interface urls thousands of times, and each copy would
/// otherwise hold its own characters. Pools do not nest: an inner one leaves
/// the outer one in place. Texts keep their values; only their storage is
/// shared, so what was decoded outlives the pool.
class TextPool
{
public:
    TextPool();
    ~TextPool();
    TextPool(const TextPool &) = delete;
    TextPool &operator=(const TextPool &) = delete;

    /// `text`, or the equal text the open pool of this thread already holds.
    static QString shared(QString text);

private:
    QSet<QString> m_texts;
    bool m_installed = false;
};

} // namespace orbilume::infrastructure::dto
