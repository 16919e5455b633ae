#pragma once

#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <optional>

namespace orbilume::presentation {

/// The tile widths a grid lays out.
enum class QvGridViewTileWidth
{
    single,
    double_,
    triple,
};

/// Device classes, named sizes and column counts, all read from the size of
/// the window a widget stands in (or from a given window size). The window's
/// shortest side decides the class: small phone below 550, phone below 600,
/// tablet below 1050, desktop from there on.
class QvResponsive
{
public:
    static QSize windowSize(const QWidget *widget);
    /// The size of the window `widget` is shown in; a page still being built
    /// (no parent, not shown) takes the window of the responsive root.
    static QSize hostWindowSize(const QWidget *widget);

    static int getShortestSide(QSize window) { return qMin(window.width(), window.height()); }
    static bool isSmallPhone(QSize window) { return getShortestSide(window) < 550; }
    static bool isPhone(QSize window) { return getShortestSide(window) < 600; }
    static bool isTablet(QSize window)
    {
        return getShortestSide(window) >= 600 && getShortestSide(window) < 1050;
    }
    static bool isDesktop(QSize window) { return getShortestSide(window) >= 1050; }
    static bool isMobileDevice(QSize window) { return isPhone(window) || isTablet(window); }
    static bool isLandscape(QSize window) { return window.width() > window.height(); }
    static bool isPortrait(QSize window) { return window.height() >= window.width(); }

    static bool isPhone(const QWidget *widget) { return isPhone(windowSize(widget)); }
    static bool isTablet(const QWidget *widget) { return isTablet(windowSize(widget)); }

    /// "Device info: Recognized <class> with width: <w>, height: <h> and orientation: <o>".
    static QString deviceViewportInfo(QSize window);
    /// Writes deviceViewportInfo to the log, section "presentation".
    static void printDeviceViewportInfo(const QWidget *widget);

    // Tile and column geometry (scaled).
    static qreal minTileWidth();
    static qreal maxTileWidth();
    static qreal outsidePadding();
    static qreal gutter();
    static qreal minColumnWidth();
    static qreal maxColumnWidth();
    static qreal minDoubleColumnWidth() { return 2 * minColumnWidth(); }
    static qreal maxDoubleColumnWidth() { return 2 * maxColumnWidth(); }
    static qreal minTripleColumnWidth() { return 3 * minColumnWidth(); }

    /// Single-width tiles per row: always even, 0 below two minimum columns.
    static int columnsInARow(QSize window);
    static int doubleColumnsInARow(QSize window);
    static int tripleColumnsInARow(QSize window);
    static int columnsInARowForTileWidth(QSize window, QvGridViewTileWidth tileWidth);

    // Named paddings (scaled).
    static QMargins pageContainerPadding(QSize window);
    static QMargins pageContainerPaddingWithoutRightSide(QSize window);
    static QMargins dashboardBottomSheetHeaderPadding();
    static QMargins collapsibleItemPadding();
    static QMargins innerInformationTilePadding();
    static QMargins listEntryPadding();
    static QMargins tilePadding();
    static QMargins tileIconPadding();

    // Named heights and widths.
    static int bottomSheetHeightForLightControl(QSize window)
    {
        return isPhone(window) ? 285 : 190;
    }
    static int bottomSheetHeightForMenue(QSize window) { return isPhone(window) ? 150 : 115; }
    static qreal groupBottomTileHeight(QSize window);
    static qreal groupTileHeight();
    static qreal groupPageTileHeight();
    static qreal sceneTileHeight();
    static qreal sensorTileHeight();
    static qreal availableDeviceInterfaceTileHeight();
    static qreal scenesOutputSelectionHeight();
    static qreal menubarLeftWidth();
    static qreal menubarTileWidth();
    static qreal bottomSheetIconSize();
    static qreal getDialogWidth(QSize window) { return window.width() * 0.65; }
    static qreal eventConfigurationTypeSelectionWidth(QSize window) { return window.width() / 2.5; }
};

/// The responsive root: records, every time it is laid out, whether its
/// window is phone-sized and in landscape. The first read of `Insets::scale`
/// and `Sizes::wrapPadding` takes these flags; only one root exists at a time.
class QvResponsiveWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QvResponsiveWidget(QWidget *parent = nullptr);
    ~QvResponsiveWidget() override;

    /// The mounted root, or null.
    static QvResponsiveWidget *instance();

    std::optional<bool> isPhone() const { return m_isPhone; }
    std::optional<bool> isLandscape() const { return m_isLandscape; }

    /// Takes the flags from the window's current size.
    void record();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::optional<bool> m_isPhone;
    std::optional<bool> m_isLandscape;
};

/// The spacing ladder. Every value is its base times `scale()`, which is 0.8
/// when the responsive root was phone-sized at the first read, else 1.0, and
/// then stays for the rest of the run.
class Insets
{
public:
    static qreal scale();
    /// Forgets the fixed scale (and the wrap padding), so a test can start over.
    static void resetForTests();

    static qreal xxs() { return 2 * scale(); }
    static qreal xs() { return 4 * scale(); }
    static qreal sm() { return 8 * scale(); }
    static qreal med() { return 12 * scale(); }
    static qreal lg() { return 16 * scale(); }
    static qreal xl() { return 24 * scale(); }
    static qreal xxl() { return 32 * scale(); }
    static qreal xxxl() { return 40 * scale(); }
    static qreal xxxxl() { return 48 * scale(); }

    /// Rounds a scaled length to whole pixels for layouts.
    static int px(qreal length) { return qRound(length); }
};

/// Process-wide sizes fixed at their first read, like `Insets::scale`.
class Sizes
{
public:
    /// 50 on phones, else 180 in landscape, else 150.
    static int wrapPadding();
};

/// Corner radii (not scaled).
struct Corners
{
    static constexpr qreal smBorderCircular = 6;
    static constexpr qreal medBorderCircular = 10;
    static constexpr qreal lgBorderCircular = 15;
    static constexpr qreal qvTextFieldBorderCircular = smBorderCircular;
    static constexpr qreal qvSubTileBorderRadius = 4;
};

} // namespace orbilume::presentation
