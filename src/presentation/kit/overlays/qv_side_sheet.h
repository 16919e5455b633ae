#pragma once

#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_route.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace orbilume::presentation {

/// The side sheet's frame: the header (when given) above the content, in
/// the scaffold background colour with a margin of 32 on every side. Its
/// close control (key "SideSheetCloseButton") stands at the content's right
/// edge, level with the line of a sheet's heading, and closes the sheet
/// without a value.
class QvSideSheet : public QWidget
{
    Q_OBJECT

public:
    explicit QvSideSheet(QWidget *content, QWidget *header = nullptr, QWidget *parent = nullptr);

    /// 0.5 of the window's width on tablets, 0.8 on every other window.
    static int responsiveSideSheetWidth(QSize window);

    /// Shows `content` in a side sheet that slides in from the right edge of
    /// `context`'s window and returns the value it is closed with (a press
    /// on the barrier closes it without one).
    template<typename T>
    static QCoro::Task<std::optional<T>> right(QPointer<QWidget> context, QWidget *content,
                                               QWidget *header = nullptr);

    /// Ends the side sheet (or any overlay) that holds `inside` without a value.
    static void close(const QWidget *inside);
    /// Ends the side sheet (or any overlay) that holds `inside` with `value`.
    template<typename T>
    static void closeWithResult(T value, const QWidget *inside)
    {
        QvOverlayHost::popRouteOf(inside, std::move(value));
    }

    /// How far a heading's text keeps from the sheet's right edge, so that
    /// it never runs under the close control.
    static int closeControlReach();
    /// How far below the content's top a heading's first line has its
    /// centre, where the close control (and any control beside a heading)
    /// is centred.
    static int headingLineCentre();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_close;
};

/// The route of a side sheet: the sheet at the right edge at full height,
/// sliding in over 200 ms.
class QvSideSheetRoute : public QvRoute
{
    Q_OBJECT

public:
    explicit QvSideSheetRoute(QvSideSheet *sheet, QWidget *parent = nullptr);

    /// Ends the slide at once (for screenshots and tests).
    void finishTransition();
    bool isSliding() const;

protected:
    QRect panelGeometry(QRect area) const override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QVariantAnimation *m_slide;
};

template<typename T>
QCoro::Task<std::optional<T>> QvSideSheet::right(QPointer<QWidget> context, QWidget *content,
                                                 QWidget *header)
{
    return QvOverlayHost::open<T>(std::move(context),
                                  new QvSideSheetRoute(new QvSideSheet(content, header)));
}

/// Opens a side sheet and hands a result to `callback`, only when there is
/// one and `context` still exists; completes once the callback is done.
struct SideSheetHandler
{
    template<typename T>
    static QCoro::Task<> openSideSheet(QPointer<QWidget> context, QWidget *content,
                                       std::function<QCoro::Task<>(T)> callback = {})
    {
        auto showing = QvSideSheet::right<T>(context, content);
        const std::optional<T> result = co_await showing;
        if (callback && context && result) {
            auto handling = callback(*result);
            co_await handling;
        }
    }
};

} // namespace orbilume::presentation
