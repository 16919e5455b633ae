#pragma once

#include "core/subscription.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::application {
class RoomDetailsCubit;
}

namespace orbilume::presentation {

class PhysicalDevicesRow;
class QvLabel;
class QvTile;

/// One room as a 250 wide tile: its name and floor, and how many lights,
/// sensors and pushbutton couplers it holds. The tile keeps its own room
/// details holder (closed with the tile) and follows the room. A press
/// calls `onTap`, the secondary button (the desktop's long press)
/// `onLongPress`, when given.
class QvRoomTile : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        std::function<void()> onTap = {};
        std::function<void()> onLongPress = {};
        bool isSelected = false;
    };

    QvRoomTile(QString roomId, std::shared_ptr<application::RoomDetailsCubit> details,
               Options options, QWidget *parent = nullptr);
    ~QvRoomTile() override;

    /// The height of every room tile.
    static int tileHeight();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void render();

    std::shared_ptr<application::RoomDetailsCubit> m_details;
    Options m_options;
    QvLabel *m_name;
    QvLabel *m_floor;
    QWidget *m_countsSlot;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
