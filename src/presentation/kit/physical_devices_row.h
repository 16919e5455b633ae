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

    /// The plain row of totals.
    explicit PhysicalDevicesRow(Counts totals, QWidget *parent = nullptr);
    /// The assigned-devices row: "assigned / total" per cell.
    PhysicalDevicesRow(Counts assigned, Counts totals, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build(const Counts &assigned, const Counts &totals, bool withAssigned);
};

} // namespace orbilume::presentation
