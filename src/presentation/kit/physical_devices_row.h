#pragma once

#include <QWidget>

#include <optional>

namespace orbilume::presentation {

/// Counts of lights, sensors and switches in three equal cells between two
/// lines, each with its icon. With `assigned` counts ("assigned / total")
/// the row is the assigned-devices row; cells are dimmed while the light
/// count (or the assigned light count) is unknown.
class PhysicalDevicesRow : public QWidget
{
    Q_OBJECT

public:
    struct Counts
    {
        std::optional<int> lights;
        std::optional<int> sensors;
        std::optional<int> switches;
    };

    /// Lights and sensors about to be added or taken out (`{}`: none).
    struct Changes
    {
        int lightsAdded;
        int lightsRemoved;
        int sensorsAdded;
        int sensorsRemoved;
    };

    /// The plain row of totals; a change that is not 0 follows its count,
    /// as "+n" ("PhysicalDevicesRow.addedDevices") and "-n"
    /// ("PhysicalDevicesRow.removedDevices"), with "/" between them when
    /// both show.
    explicit PhysicalDevicesRow(Counts totals, Changes changes = {}, QWidget *parent = nullptr);
    /// The assigned-devices row: "assigned / total" per cell.
    PhysicalDevicesRow(Counts assigned, Counts totals, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build(const Counts &assigned, const Counts &totals, bool withAssigned,
               const Changes &changes = {});
};

} // namespace orbilume::presentation
