#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace orbilume::presentation {

/// Tells a view when it gains focus (it is shown while the application is
/// in the foreground, or the application comes back while it is shown) and
/// when it loses it (it is hidden, for instance covered by another page or
/// tab, or the application leaves the foreground). A minimised window keeps
/// its focus. Lives as a child of the watched view.
class FocusDetector : public QObject
{
    Q_OBJECT

public:
    FocusDetector(QWidget *watched, std::function<void()> onFocusGained,
                  std::function<void()> onFocusLost = {});

    bool hasFocus() const { return m_focused; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void setFocused(bool focused);

    QPointer<QWidget> m_watched;
    std::function<void()> m_onFocusGained;
    std::function<void()> m_onFocusLost;
    bool m_focused = false;
};

} // namespace orbilume::presentation
