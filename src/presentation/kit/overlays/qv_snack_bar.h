#pragma once

#include "core/clock.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>

namespace orbilume::presentation {

class QvLabel;

/// One transient notice.
struct QvSnackBarRequest
{
    QString title;
    QString message;
    /// How long it stays once shown.
    core::Milliseconds duration{4000};
    /// The object name of the shown snack bar ("ErrorSnackBar").
    QString key = {};
    /// The action button; without a label there is none.
    std::optional<QString> buttonLabel = std::nullopt;
    std::function<void()> buttonCallback = {};
    bool showCloseButton = false;
    /// Called once the snack bar has closed, for whatever reason.
    std::function<void()> snackBarCallback = {};
};

/// A shown snack bar: the title and the message, with the action button
/// and the close button when asked for; a column on phones, else a row.
class QvSnackBarView : public QWidget
{
    Q_OBJECT

public:
    QvSnackBarView(const QvSnackBarRequest &request, QSize window, std::function<void()> onAction,
                   std::function<void()> onClose, QWidget *parent = nullptr);

    /// 0.65 of a landscape window that is not a phone's, else the window's
    /// width less a side margin on each side.
    static int widthFor(QSize window);
    static int sideMargin();
    /// The gap under the snack bar, which always floats.
    static constexpr int kFloatingMargin = 10;
    bool isColumnLayout() const { return m_column; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_column;
};

/// The snack-bar queue of a main window: one snack bar is visible at a
/// time at the bottom of the window (under the overlays); the others wait
/// in request order. A snack bar ends by its time-out (on the injected
/// clock), its close button, its action or removal, and each end calls its
/// callback once, after the dispatching code has run. Callbacks of snack
/// bars still queued when the window goes are not called.
class QvScaffoldMessenger : public QObject
{
    Q_OBJECT

public:
    QvScaffoldMessenger(QWidget *window, core::Clock &clock);
    ~QvScaffoldMessenger() override;

    /// The messenger of the window `widget` stands in, or null.
    static QvScaffoldMessenger *of(const QWidget *widget);

    void enqueue(QvSnackBarRequest request);
    /// The snack bar stands above `bar` (the bottom navigation) while that
    /// is visible; null: above the window's lower edge. Whoever lays the bar
    /// out calls it again after each move.
    void setBottomBar(QWidget *bar);
    /// Ends the visible snack bar at once; the next queued one follows.
    void removeCurrentSnackBar();

    /// The notice shown when a control's callback fails (none by default).
    void setFailureNotice(QvSnackBarRequest notice) { m_failureNotice = std::move(notice); }
    const std::optional<QvSnackBarRequest> &failureNotice() const { return m_failureNotice; }

    QvSnackBarView *current() const { return m_view; }
    int queuedCount() const { return static_cast<int>(m_queue.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showNext();
    void place();

    QWidget *m_window;
    core::Clock &m_clock;
    std::deque<QvSnackBarRequest> m_queue;
    QPointer<QvSnackBarView> m_view;
    QPointer<QWidget> m_bottomBar;
    std::function<void()> m_currentCallback;
    std::optional<QvSnackBarRequest> m_failureNotice;
    quint64 m_shownCount = 0;
    core::Timer m_timeout;
};

/// The one way screens show a notice: queued on the messenger of
/// `context`'s window after the current frame (nothing when `context` is
/// gone by then).
struct QvSnackBar
{
    static void showSnackBar(QPointer<QWidget> context, QvSnackBarRequest request);
    static void removeCurrentSnackBar(const QWidget *context);
};

} // namespace orbilume::presentation
