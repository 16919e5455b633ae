#pragma once

#include "domain/time_of_day.h"

#include <QAbstractButton>

#include <optional>

class QGraphicsOpacityEffect;

namespace orbilume::presentation {

/// A read-only time of the event editor: 100 wide, the time centred on the
/// filled background, "--:--" while none is set. A tap asks for a time.
/// While inactive it is dimmed and ignores taps.
class EventTimeField : public QAbstractButton
{
    Q_OBJECT

public:
    explicit EventTimeField(QWidget *parent = nullptr);

    void setTime(const std::optional<domain::Time> &time);
    void setActive(bool active);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QGraphicsOpacityEffect *m_opacity;
};

} // namespace orbilume::presentation
