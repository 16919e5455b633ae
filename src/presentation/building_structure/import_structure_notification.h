#pragma once

#include <QEvent>
#include <QString>

class QWidget;

namespace orbilume::presentation {

/// Sent up the widget tree to start a structure import: carries the import
/// target (a building or floor id; empty for a new building). The import
/// process of the enclosing page accepts it, which ends its way up.
class ImportStructureNotification : public QEvent
{
public:
    explicit ImportStructureNotification(QString targetId);

    static QEvent::Type eventType();
    const QString &targetId() const { return m_targetId; }

    /// Offers the notification to `origin` and then to each of its
    /// ancestors in turn, until one accepts it.
    static void dispatch(QWidget *origin, const QString &targetId);

private:
    QString m_targetId;
};

} // namespace orbilume::presentation
