#pragma once

#include "core/stream.h"
#include "core/subscription.h"
#include "domain/devices/physical_device.h"
#include "presentation/kit/app_icons.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The kinds of device the dashboard counts, in tile order.
enum class DeviceTileInfo
{
    light,
    basicSensor,
    basicSwitch,
};

AppIcons iconOf(DeviceTileInfo kind);
/// The kind's type text for `count`: singular for 1, plural otherwise.
QString typeTextOf(DeviceTileInfo kind, int count, const l10n::AppLocalizations &texts);

/// The gateway's device counts as the device section reads them: none
/// while they are not known (not read yet, loading or failed).
class DeviceCountSource
{
public:
    virtual ~DeviceCountSource() = default;
    virtual std::optional<domain::PhysicalDeviceCount> counts() const = 0;
    /// A change of the counts or of their loading.
    virtual core::Stream<int> changes() const = 0;
    /// Reads the counts again.
    virtual void getDeviceCount() = 0;
};

/// What a device tile shows inside its frame: the kind's icon beside the
/// count and the type text.
QWidget *deviceTileContent(DeviceTileInfo kind, int count, bool compact,
                           const l10n::AppLocalizations &texts);

/// A tile counting one kind of device: the kind's icon beside the count
/// and the type text. Compact tiles are single-width. Dimmed and inert
/// while loading.
class DeviceTile : public QWidget
{
    Q_OBJECT

public:
    DeviceTile(DeviceTileInfo kind, int count, bool loading, bool compact,
               const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
};

/// The three device counts of the dashboard (key "DeviceSection"): read
/// when the section first shows and again whenever it comes into view or
/// its window regains focus. Three compact tiles in 3 columns when two
/// double-width tiles fit across the window, in 2 columns when fewer fit,
/// else double-width tiles in as many columns as fit.
class DeviceSection : public QWidget
{
    Q_OBJECT

public:
    DeviceSection(std::shared_ptr<DeviceCountSource> source, const l10n::AppLocalizations &texts,
                  QWidget *parent = nullptr);
    ~DeviceSection() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();

    std::shared_ptr<DeviceCountSource> m_source;
    const l10n::AppLocalizations &m_texts;
    class DeviceGrid *m_grid;
    QPointer<QWidget> m_window;
    /// How many double-width tiles fit across the window at the last render.
    int m_fitting = -1;
    core::Subscription m_changes;
};

} // namespace orbilume::presentation
