#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace orbilume::presentation {

/// How a tile wrap lays out its tiles.
struct TileWrapOptions
{
    /// The width of every tile for the window's size (never wider than the wrap).
    std::function<int(QSize window)> tileWidth;
    int spacing = 0;
    /// Free space below the last row.
    int bottomSpace = 0;
    /// Each row centred instead of starting at the left.
    bool centred = false;
    /// Every tile this high; by default as high as it asks for.
    std::optional<int> tileHeight = std::nullopt;
};

/// Tiles of one width in rows that wrap, `spacing` apart in both directions.
class TileWrap : public QWidget
{
    Q_OBJECT

public:
    TileWrap(std::vector<QWidget *> tiles, TileWrapOptions options, QWidget *parent = nullptr);

    /// The tiles of the automation tabs: as wide as the window on phones;
    /// otherwise a third of the window less the wrap padding, or a half when
    /// a third is below 230.
    static int overviewTileWidth(QSize window);
    /// The tiles of the event editor's scene choice: the window less the
    /// wrap padding, halved on phones and divided by three elsewhere.
    static int sceneChoiceTileWidth(QSize window);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    /// Places the tiles for `width` (when `place`) and answers the height.
    int layoutTiles(int width, bool place) const;

    std::vector<QWidget *> m_tiles;
    TileWrapOptions m_options;
};

/// The tiles of an automation tab: 12 (scaled) apart; below them the room of
/// the menu sheet while selecting, else 12 (scaled).
TileWrap *overviewTiles(std::vector<QWidget *> tiles, bool isSelectionActive,
                        const QWidget *inWindow);

} // namespace orbilume::presentation
