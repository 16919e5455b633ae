/*
 * Turns window sizes into device classes, column counts and layout lengths. The class comes from
 * the window size passed in, while paddings and tile sizes also pass through Insets::scale(). That
 * scale is taken from the phone flag the mounted QvResponsiveWidget records on resize and show,
 * and the first proper read fixes it for the process, as with Sizes::wrapPadding(). The root
 * therefore has to be resized or shown before these values are first needed; until then both give
 * a fallback and store nothing.
 */
#include "presentation/kit/qv_responsive.h"

#include "core/qv_logger.h"

#include <QResizeEvent>

#include <cmath>

namespace orbilume::presentation {

namespace {

// The QPointer turns null by itself when the root is destroyed, so readers need only test for
// null.
QPointer<QvResponsiveWidget> &mountedRoot()
{
    static QPointer<QvResponsiveWidget> root;
    return root;
}

std::optional<qreal> &fixedScale()
{
    static std::optional<qreal> scale;
    return scale;
}

std::optional<int> &fixedWrapPadding()
{
    static std::optional<int> padding;
    return padding;
}

// Counts whole widths only: a 1000 wide window divided by 270 is 3.7, so 3. A zero or negative
// width gives 0 instead of a division by zero.
int amountInRow(QSize window, qreal width)
{
    return width <= 0 ? 0 : static_cast<int>(std::floor(window.width() / width));
}

QMargins scaledMargins(qreal left, qreal top, qreal right, qreal bottom)
{
    const qreal s = Insets::scale();
    return {qRound(left * s), qRound(top * s), qRound(right * s), qRound(bottom * s)};
}

} // namespace

QSize QvResponsive::windowSize(const QWidget *widget)
{
    return widget ? widget->window()->size() : QSize();
}

QSize QvResponsive::hostWindowSize(const QWidget *widget)
{
    const QvResponsiveWidget *root = mountedRoot();
    // A widget without a parent is its own window, and before it is shown its size says nothing
    // about where it will stand, so the root's window answers. Once shown, or with no root
    // mounted, the widget's own window counts.
    if (widget && widget->window() == widget && !widget->isVisible() && root) {
        return root->window()->size();
    }
    return windowSize(widget);
}

QString QvResponsive::deviceViewportInfo(QSize window)
{
    QString deviceClass;
    if (isSmallPhone(window)) {
        deviceClass = QStringLiteral("small phone");
    } else if (isPhone(window)) {
        deviceClass = QStringLiteral("phone");
    } else if (isTablet(window)) {
        deviceClass = QStringLiteral("tablet");
    } else if (isDesktop(window)) {
        deviceClass = QStringLiteral("desktop");
    }
    const QString orientation = isLandscape(window)  ? QStringLiteral("landscape")
                                : isPortrait(window) ? QStringLiteral("portrait")
                                                     : QString();
    return QStringLiteral("Device info: Recognized ") + deviceClass
           + QStringLiteral(" with width: ") + QString::number(window.width())
           + QStringLiteral(", height: ") + QString::number(window.height())
           + QStringLiteral(" and orientation: ") + orientation;
}

void QvResponsive::printDeviceViewportInfo(const QWidget *widget)
{
    core::QvLogger::instance().logData(deviceViewportInfo(windowSize(widget)), core::LogLevel::info,
                                       QStringLiteral("presentation"));
}

qreal QvResponsive::minTileWidth()
{
    return 110 * Insets::scale();
}
qreal QvResponsive::maxTileWidth()
{
    return 220 * Insets::scale();
}
qreal QvResponsive::outsidePadding()
{
    return 5 * Insets::scale();
}
qreal QvResponsive::gutter()
{
    return 15 * Insets::scale();
}
qreal QvResponsive::minColumnWidth()
{
    return minTileWidth() + gutter() + 2 * outsidePadding();
}
qreal QvResponsive::maxColumnWidth()
{
    return maxTileWidth() + gutter() + 2 * outsidePadding();
}

// Counts pairs and doubles them, which keeps the result even. At scale 1.0 a minimum column is 110
// + 15 + 2 * 5 = 135, so a 700 wide window holds 700 / 270 = 2 pairs, thus 4 columns, although 5
// single ones would fit.
int QvResponsive::columnsInARow(QSize window)
{
    return 2 * amountInRow(window, 2 * minColumnWidth());
}

int QvResponsive::doubleColumnsInARow(QSize window)
{
    return amountInRow(window, 2 * minColumnWidth());
}

int QvResponsive::tripleColumnsInARow(QSize window)
{
    return amountInRow(window, minTripleColumnWidth());
}

int QvResponsive::columnsInARowForTileWidth(QSize window, QvGridViewTileWidth tileWidth)
{
    switch (tileWidth) {
    case QvGridViewTileWidth::double_: return doubleColumnsInARow(window);
    case QvGridViewTileWidth::triple: return tripleColumnsInARow(window);
    case QvGridViewTileWidth::single: break;
    }
    return columnsInARow(window);
}

// The base depends on the window passed in, the scale on the root's first read, so the two can
// differ: a run that began phone-sized and now has a large window gets sides of 40 * 0.8 = 32.
QMargins QvResponsive::pageContainerPadding(QSize window)
{
    return isPhone(window) ? scaledMargins(12, 2, 12, 12) : scaledMargins(40, 2, 40, 16);
}

QMargins QvResponsive::pageContainerPaddingWithoutRightSide(QSize window)
{
    return isPhone(window) ? scaledMargins(12, 2, 12, 12) : scaledMargins(40, 2, 0, 16);
}

QMargins QvResponsive::dashboardBottomSheetHeaderPadding()
{
    return scaledMargins(16, 0, 16, 0);
}
QMargins QvResponsive::collapsibleItemPadding()
{
    return scaledMargins(0, 0, 0, 16);
}
QMargins QvResponsive::innerInformationTilePadding()
{
    return scaledMargins(16, 16, 16, 16);
}
QMargins QvResponsive::listEntryPadding()
{
    return scaledMargins(8, 8, 8, 8);
}
QMargins QvResponsive::tilePadding()
{
    return scaledMargins(8, 4, 8, 4);
}
QMargins QvResponsive::tileIconPadding()
{
    return scaledMargins(5, 5, 5, 5);
}

qreal QvResponsive::groupBottomTileHeight(QSize window)
{
    return (isPhone(window) ? 100 : 124) * Insets::scale();
}

qreal QvResponsive::groupTileHeight()
{
    return 250 * Insets::scale();
}
qreal QvResponsive::groupPageTileHeight()
{
    return 120 * Insets::scale();
}
qreal QvResponsive::sceneTileHeight()
{
    return 150 * Insets::scale();
}
qreal QvResponsive::sensorTileHeight()
{
    return 170 * Insets::scale();
}
qreal QvResponsive::availableDeviceInterfaceTileHeight()
{
    return 130 * Insets::scale();
}
qreal QvResponsive::scenesOutputSelectionHeight()
{
    return 80 * Insets::scale();
}
qreal QvResponsive::menubarLeftWidth()
{
    return 70 * Insets::scale();
}
qreal QvResponsive::menubarTileWidth()
{
    return 56 * Insets::scale();
}
qreal QvResponsive::bottomSheetIconSize()
{
    return 19 * Insets::scale();
}

QvResponsiveWidget::QvResponsiveWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QvResponsiveWidget"));
    mountedRoot() = this;
}

QvResponsiveWidget::~QvResponsiveWidget()
{
    // Leaves the entry alone when a newer root has already taken it.
    if (mountedRoot() == this) {
        mountedRoot() = nullptr;
    }
}

QvResponsiveWidget *QvResponsiveWidget::instance()
{
    return mountedRoot();
}

void QvResponsiveWidget::record()
{
    const QSize window = QvResponsive::windowSize(this);
    m_isPhone = QvResponsive::isPhone(window);
    m_isLandscape = QvResponsive::isLandscape(window);
}

void QvResponsiveWidget::resizeEvent(QResizeEvent *event)
{
    record();
    QWidget::resizeEvent(event);
}

void QvResponsiveWidget::showEvent(QShowEvent *event)
{
    record();
    QWidget::showEvent(event);
}

qreal Insets::scale()
{
    if (!fixedScale()) {
        const QvResponsiveWidget *root = QvResponsiveWidget::instance();
        // Tests whether the flag has been recorded at all, not whether it is false; a recorded
        // false goes on to give 1.0 below.
        if (!root || !root->isPhone()) {
            // Read before the root was laid out: a programming error. Answer
            // the full scale without fixing it, so the first proper read
            // still decides.
            return 1.0;
        }
        fixedScale() = *root->isPhone() ? 0.8 : 1.0;
    }
    return *fixedScale();
}

void Insets::resetForTests()
{
    fixedScale().reset();
    fixedWrapPadding().reset();
}

int Sizes::wrapPadding()
{
    if (!fixedWrapPadding()) {
        const QvResponsiveWidget *root = QvResponsiveWidget::instance();
        if (!root || !root->isPhone()) {
            return 180;
        }
        // A window of 800 by 500 counts as a phone and gives 50, 1200 by 800 gives 180, and 800 by
        // 1200 gives 150.
        fixedWrapPadding() =
            *root->isPhone() ? 50 : (root->isLandscape().value_or(false) ? 180 : 150);
    }
    return *fixedWrapPadding();
}

} // namespace orbilume::presentation
