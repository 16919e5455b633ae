#pragma once

#include "presentation/kit/overlays/qv_route.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QBoxLayout;

#include <functional>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The bar at the top of a bottom sheet: 50 wide, 4 high on phones (5
/// elsewhere), in the primary colour, with 16 of space above and below.
class QvDragIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit QvDragIndicator(QWidget *parent = nullptr);

    /// The bar's rectangle.
    QRectF barRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// The frame of a panel at the bottom of the window: `height` high, on the
/// surface colour with the bottom-sheet shadow, padded like the page at the
/// sides; the drag indicator (key "BottomSheetDragIndicator"), the header,
/// a gap of 8 and the content over the remaining height.
class QvBottomSheet : public QWidget
{
    Q_OBJECT

public:
    QvBottomSheet(QWidget *content, QWidget *header, int height, QSize window,
                  QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }

    /// Shows `sheet` as a modal sheet at the bottom of `context`'s window
    /// and completes when it closes (a press beside it or Esc closes it).
    static QCoro::Task<> showModal(QPointer<QWidget> context, QvBottomSheet *sheet);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content;
};

/// A bottom sheet of menu actions with a "Cancel" button (key
/// "BottomSheetCancelButton"): the actions in a column beside the button on
/// phones, in a row elsewhere. Without `onCancel` the button closes the
/// overlay that holds it.
class QvBottomSheetForMenu : public QvBottomSheet
{
    Q_OBJECT

public:
    QvBottomSheetForMenu(const l10n::AppLocalizations &texts, std::vector<QWidget *> actions,
                         QSize window, std::function<void()> onCancel = {},
                         QWidget *parent = nullptr);

    /// The space between two actions (by default the kit's small inset).
    void setActionSpacing(int spacing);

private:
    QBoxLayout *m_actions;
};

/// The route of a modal bottom sheet: the sheet across the bottom of the window.
class QvBottomSheetRoute : public QvRoute
{
    Q_OBJECT

public:
    explicit QvBottomSheetRoute(QvBottomSheet *sheet, QWidget *parent = nullptr);

protected:
    QRect panelGeometry(QRect area) const override;
};

} // namespace orbilume::presentation
