#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace orbilume::test {

/// The visible widget named `name` below `root`, the newest first: a closed
/// sheet or dialog may linger hidden until it is deleted.
inline QWidget *visibleWidget(const QWidget &root, const QString &name)
{
    const QList<QWidget *> found = root.findChildren<QWidget *>(name);
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        if ((*it)->isVisible()) {
            return *it;
        }
    }
    return nullptr;
}

} // namespace orbilume::test
