#pragma once

#include "core/completer.h"
#include "presentation/kit/overlays/qv_route_result.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <typeinfo>

namespace orbilume::presentation {

/// One entry of the overlay host: a barrier over the whole window with a
/// panel on it (a dialog, a side sheet). The route ends once; whoever awaits
/// `completion()` resumes then. Its opener may hand it a typed result slot
/// (`QvOverlayHost::open`), which a control inside fills before it ends the
/// route; every other end (the barrier, Esc, a route destroyed because its
/// host went away) leaves the slot empty, so an awaiting coroutine always
/// resumes, with a value or with none.
class QvRoute : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        /// A press on the barrier ends the route without a result.
        bool barrierDismissible = true;
        /// Esc (back navigation) ends the route without a result.
        bool backDismissible = true;
        QColor barrierColor = QColor::fromRgba(0x8A000000);
    };

    QvRoute(QWidget *panel, Options options, QWidget *parent = nullptr);
    ~QvRoute() override;

    QWidget *panel() const { return m_panel; }
    bool isBarrierDismissible() const { return m_options.barrierDismissible; }
    bool isBackDismissible() const { return m_options.backDismissible; }
    bool hasEnded() const { return m_completion.isCompleted(); }

    /// The end to await as a named local.
    core::Completer<>::Waiting completion() const { return m_completion.wait(); }
    /// Ends the route; a second end is ignored.
    void end();

    /// Where a control's result goes; set by the opener before the route shows.
    void setResultSlot(std::shared_ptr<QvRouteResultSlot> slot) { m_result = std::move(slot); }
    /// Puts `value` into the result slot while the route is open; a value of
    /// another type than the opener awaits is reported and dropped.
    template<typename T>
    void offerResult(T value)
    {
        if (hasEnded()) {
            return;
        }
        if (auto *typed = dynamic_cast<QvRouteResult<T> *>(m_result.get())) {
            typed->set(std::move(value));
        } else {
            reportUnawaitedResult(typeid(T));
        }
    }

    /// The route that holds `widget`, or null.
    static QvRoute *containing(const QWidget *widget);

    /// Moves the focus to the first field of the panel, else to its first
    /// control (or the route itself).
    void focusFirst();
    /// Where the focus was when the route opened; it goes back there at the end.
    void setFocusBefore(QWidget *widget) { m_focusBefore = widget; }
    QWidget *focusBefore() const { return m_focusBefore; }

Q_SIGNALS:
    void barrierPressed();
    void backRequested();

protected:
    /// Where the panel stands inside the route's own rectangle.
    virtual QRect panelGeometry(QRect area) const = 0;
    /// Lays the panel out again; subclasses call it when their geometry changes.
    void placePanel();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QList<QWidget *> focusableControls() const;
    void reportUnawaitedResult(const std::type_info &type) const;

    QWidget *m_panel;
    Options m_options;
    QPointer<QWidget> m_focusBefore;
    core::Completer<> m_completion;
    std::shared_ptr<QvRouteResultSlot> m_result;
};

} // namespace orbilume::presentation
