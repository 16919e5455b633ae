#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace orbilume::presentation {

class QvShimmer;

/// The on/off switch: shows `value`, reports the flipped value on a tap and
/// shows what its parent passes back. Active in the theme's success colour.
/// While loading it is dimmed and ignores taps; without `onChanged` it is
/// disabled.
class QvToggleSwitch : public QWidget
{
    Q_OBJECT

public:
    QvToggleSwitch(bool value, std::function<void(bool)> onChanged, bool isLoading = false,
                   QWidget *parent = nullptr);

    bool value() const;
    void setValue(bool value);
    void setLoading(bool isLoading);
    QAbstractButton *control() const { return m_switch; }

private:
    QAbstractButton *m_switch;
    QvShimmer *m_shimmer;
};

} // namespace orbilume::presentation
