#pragma once

#include "core/completer.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <any>

namespace orbilume::presentation {

/// One entry of the overlay host: a barrier over the whole window with a
/// panel on it (a dialog, a side sheet). The route ends once, with a result
/// or without one (an empty `std::any`); whoever awaits `completion()` gets
/// it. A route destroyed before it ended (its host went away) ends without a
/// result, so an awaiting coroutine always resumes.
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

    /// The result to await as a named local (empty: no result).
    core::Completer<std::any>::Waiting completion() const { return m_completion.wait(); }
    /// Ends the route; a second end is ignored.
    void end(std::any result);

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

    QWidget *m_panel;
    Options m_options;
    QPointer<QWidget> m_focusBefore;
    core::Completer<std::any> m_completion;
};

} // namespace orbilume::presentation
