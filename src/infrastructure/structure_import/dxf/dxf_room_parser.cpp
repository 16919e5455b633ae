#include "dxf_room_parser.h"

#include "free_positions.h"
#include "group_code_categories.h"

#include "../poly_checker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <numeric>
#include <optional>

namespace orbilume::infrastructure {

namespace {

// Layer prefixes compare byte-wise, so case-sensitively.
constexpr std::string_view kRoomLayer = "qv_OBP_Room";
constexpr std::string_view kLuminaireLayer = "qv_OBP_Luminaire";
constexpr std::string_view kSensorLayer = "qv_OBP_Sensor";
constexpr std::string_view kRoomName = "ROOMNAME";
constexpr std::string_view kRoomHeight = "ROOMHEIGHT";
constexpr std::string_view kLabel = "Label";

bool isInsertOn(const DxfEntity &entity, std::string_view layerPrefix)
{
    return entity.type == DxfEntityType::insert && entity.layer.starts_with(layerPrefix);
}

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The attributes of an INSERT: the texts of the known tags in the ATTRIB
/// elements right after it that it owns; a later tag replaces an earlier one.
/// Other tags are never read, so they are not kept.
class BlockAttributes
{
public:
    /// The tags kept, in the order of their slots.
    static constexpr std::array<std::string_view, 3> kTags{kRoomName, kRoomHeight, kLabel};

    /// The slot of a known tag, or none.
    static std::optional<size_t> slotOf(std::string_view tag)
    {
        const auto found = std::find(kTags.begin(), kTags.end(), tag);
        return found == kTags.end() ? std::nullopt : std::optional(size_t(found - kTags.begin()));
    }
    void set(size_t slot, std::string_view text) { m_texts.at(slot) = text; }
    bool contains(std::string_view tag) const { return find(tag) != nullptr; }
    /// The text, or the empty string.
    QString getStringValue(std::string_view tag) const
    {
        const std::string_view *found = find(tag);
        return found != nullptr ? toQString(*found) : QString();
    }
    /// The "ROOMHEIGHT" text as a real; 0 when absent or empty.
    double height() const
    {
        const std::string_view *found = find(kRoomHeight);
        return found != nullptr ? readDxfReal(*found) : 0.0;
    }

private:
    const std::string_view *find(std::string_view tag) const
    {
        const std::optional<size_t> slot = slotOf(tag);
        return slot && m_texts.at(*slot) ? &*m_texts.at(*slot) : nullptr;
    }

    std::array<std::optional<std::string_view>, kTags.size()> m_texts;
};

/// The corners of a block outline: the line ends moved by the INSERT's point,
/// as long as they stay on the level of the first line. Rotation, scale and
/// the block's base point are not applied.
std::vector<domain::Point> cornersOf(const DxfBlock *block, double x, double y)
{
    std::vector<domain::Point> corners;
    if (block == nullptr || block->lineEnds.empty()) {
        return corners;
    }
    const double level = block->lineEnds.front().z;
    for (const auto &end : block->lineEnds) {
        if (end.z != level) {
            break;
        }
        corners.push_back({x + end.x, y + end.y});
    }
    return corners;
}

/// Whether `point` lies inside one of the outlines.
bool insideAny(domain::Point point, const std::vector<DxfRoomShape> &shapes)
{
    return std::any_of(shapes.begin(), shapes.end(), [point](const DxfRoomShape &shape) {
        const auto [minX, maxX] = std::minmax_element(
            shape.corners.begin(), shape.corners.end(),
            [](const domain::Point &a, const domain::Point &b) { return a.x < b.x; });
        const auto [minY, maxY] = std::minmax_element(
            shape.corners.begin(), shape.corners.end(),
            [](const domain::Point &a, const domain::Point &b) { return a.y < b.y; });
        return !shape.corners.empty() && point.x >= minX->x && point.x <= maxX->x
               && point.y >= minY->y && point.y <= maxY->y
               && PolyChecker::isPointInPolygon(point, shape.corners);
    });
}

/// Labels or devices not yet taken by an outline. Taking scans the free
/// candidates from the last to the first, as the pairing rule says; indexes
/// sorted by y and by x narrow each scan to the narrower band of the outline,
/// because the crossing rule never finds a point inside that lies above,
/// below or right of every corner, or left of it unless level with a corner.
/// Taken items leave the indexes, so outlines side by side do not pass the
/// items their neighbours took. Points with a coordinate that is not a
/// number are always tested.
template<typename T>
class CandidatePool
{
public:
    explicit CandidatePool(std::vector<T> items)
        : m_items(std::move(items))
        , m_taken(m_items.size(), false)
        , m_positionY(m_items.size())
        , m_positionX(m_items.size())
    {
        for (size_t i = 0; i < m_items.size(); ++i) {
            const domain::Point &pos = m_items[i].pos();
            (std::isfinite(pos.x) && std::isfinite(pos.y) ? m_byY : m_unsorted).push_back(i);
        }
        m_byX = m_byY;
        // By y, then x: the points level with a corner lie in order of x.
        std::sort(m_byY.begin(), m_byY.end(), [this](size_t a, size_t b) {
            return std::pair(y(a), x(a)) < std::pair(y(b), x(b));
        });
        std::stable_sort(m_byX.begin(), m_byX.end(),
                         [this](size_t a, size_t b) { return x(a) < x(b); });
        for (size_t position = 0; position < m_byY.size(); ++position) {
            m_positionY[m_byY[position]] = position;
            m_positionX[m_byX[position]] = position;
        }
        m_freeY.emplace(m_byY);
        m_freeX.emplace(m_byX);
    }

    /// Takes the free candidates inside the outline, or only the first hit.
    std::vector<T> takeInside(const std::vector<domain::Point> &corners, bool firstOnly)
    {
        std::vector<T> taken;
        for (const size_t i : candidatesFor(corners, firstOnly)) {
            if (m_taken[i] || !PolyChecker::isPointInPolygon(m_items[i].pos(), corners)) {
                continue;
            }
            take(i);
            taken.push_back(m_items[i]);
            if (firstOnly) {
                break;
            }
        }
        return taken;
    }

    /// The candidates no outline took, in their first order.
    std::vector<T> remaining() const
    {
        std::vector<T> free;
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (!m_taken[i]) {
                free.push_back(m_items[i]);
            }
        }
        return free;
    }

private:
    double x(size_t index) const { return m_items[index].pos().x; }
    double y(size_t index) const { return m_items[index].pos().y; }

    void take(size_t index)
    {
        m_taken[index] = true;
        if (std::isfinite(x(index)) && std::isfinite(y(index))) {
            m_freeY->erase(m_positionY[index]);
            m_freeX->erase(m_positionX[index]);
        }
    }

    using Index = std::vector<size_t>;

    /// The positions in `index` (sorted by `coordinate`) from `from` to `to`.
    std::pair<size_t, size_t> band(const Index &index, double from, double to,
                                   double (CandidatePool::*coordinate)(size_t) const) const
    {
        const auto lower =
            std::lower_bound(index.begin(), index.end(), from,
                             [&](size_t i, double v) { return (this->*coordinate)(i) < v; });
        const auto upper = std::upper_bound(
            lower, index.end(), to, [&](double v, size_t i) { return v < (this->*coordinate)(i); });
        return {size_t(lower - index.begin()), size_t(upper - index.begin())};
    }

    /// Adds the points level with `level` that lie left of `farLeft`, left
    /// of every corner. For them the crossing rule depends on x only through
    /// the crossings of the edges, which do not depend on the point: between
    /// two crossings the points are all inside or all outside, so each run
    /// is taken whole or passed whole.
    void addLevelPoints(const std::vector<domain::Point> &corners, double level, double farLeft,
                        bool firstOnly, std::vector<size_t> &indices) const
    {
        const auto [first, last] = band(m_byY, level, level, &CandidatePool::y);
        const auto begin = m_byY.begin();
        const size_t leftEnd = size_t(std::lower_bound(begin + first, begin + last, farLeft,
                                                       [&](size_t i, double v) { return x(i) < v; })
                                      - begin);
        if (first == leftEnd) {
            return;
        }
        bool inside = false;
        std::vector<double> crossings;
        for (size_t i = 0; i < corners.size(); ++i) {
            const domain::Point from = corners[i];
            const domain::Point to = corners[(i + 1) % corners.size()];
            if (!PolyChecker::spansLevel(from, to, level) || level == to.y) {
                continue;
            }
            if (from.x == to.x) {
                inside = !inside;
            } else if (const double crossing = PolyChecker::crossingAt(from, to, level);
                       !std::isnan(crossing)) {
                crossings.push_back(crossing);
            }
        }
        std::sort(crossings.begin(), crossings.end());
        // Points left of every crossing see all of them; from each crossing
        // on (a crossing counts only when right of the point), one fewer.
        inside = inside != (crossings.size() % 2 == 1);
        size_t runStart = first;
        for (size_t run = 0; run <= crossings.size() && runStart < leftEnd; ++run) {
            const size_t runEnd =
                run == crossings.size()
                    ? leftEnd
                    : size_t(std::lower_bound(begin + runStart, begin + leftEnd, crossings[run],
                                              [&](size_t i, double v) { return x(i) < v; })
                             - begin);
            if (inside) {
                if (!firstOnly) {
                    m_freeY->collect(runStart, runEnd, indices);
                } else if (const auto last = m_freeY->largest(runStart, runEnd)) {
                    // Every point of the run is inside: only the last can be
                    // the first hit.
                    indices.push_back(*last);
                }
            }
            runStart = runEnd;
            inside = !inside;
        }
    }

    /// The indices worth testing, last first.
    std::vector<size_t> candidatesFor(const std::vector<domain::Point> &corners,
                                      bool firstOnly) const
    {
        std::vector<size_t> indices;
        if (corners.empty()) {
            return indices;
        }
        double minX = corners.front().x;
        double maxX = minX;
        double minY = corners.front().y;
        double maxY = minY;
        std::vector<double> cornerYs;
        bool finite = true;
        for (const auto &corner : corners) {
            finite = finite && std::isfinite(corner.x) && std::isfinite(corner.y);
            minX = std::min(minX, corner.x);
            maxX = std::max(maxX, corner.x);
            minY = std::min(minY, corner.y);
            maxY = std::max(maxY, corner.y);
            cornerYs.push_back(corner.y);
        }
        if (!finite) {
            m_freeY->collect(0, m_byY.size(), indices);
        } else {
            std::sort(cornerYs.begin(), cornerYs.end());
            // Well left of the outline, a point level with no corner sees every
            // edge it is level with cross its ray, an even number: it is outside.
            // Level with a corner the crossing rule may count it in. The margin
            // keeps rounding of the crossing out of the question.
            const double farLeft = minX - 1e-6 * (std::abs(minX) + std::abs(maxX) + 1.0);
            const auto mayBeInside = [&](const domain::Point &pos) {
                return !(pos.x > maxX)
                       && (pos.x >= farLeft
                           || std::binary_search(cornerYs.begin(), cornerYs.end(), pos.y));
            };
            const auto [lower, upper] = band(m_byY, minY, maxY, &CandidatePool::y);
            const auto [left, right] = band(m_byX, farLeft, maxX, &CandidatePool::x);
            std::vector<size_t> inBand;
            if (right - left < upper - lower) {
                // Outlines side by side share their band of y: the band of x is
                // the narrower index then. Left of it only points level with a
                // corner may count.
                m_freeX->collect(left, right, inBand);
                for (const size_t i : inBand) {
                    if (y(i) >= minY && y(i) <= maxY) {
                        indices.push_back(i);
                    }
                }
                cornerYs.erase(std::unique(cornerYs.begin(), cornerYs.end()), cornerYs.end());
                for (const double level : cornerYs) {
                    addLevelPoints(corners, level, farLeft, firstOnly, indices);
                }
            } else {
                m_freeY->collect(lower, upper, inBand);
                for (const size_t i : inBand) {
                    if (mayBeInside(m_items[i].pos())) {
                        indices.push_back(i);
                    }
                }
            }
        }
        for (const size_t i : m_unsorted) {
            if (!m_taken[i]) {
                indices.push_back(i);
            }
        }
        std::sort(indices.begin(), indices.end(), std::greater<>());
        return indices;
    }

    std::vector<T> m_items;
    std::vector<bool> m_taken;
    Index m_byY;
    Index m_byX;
    Index m_unsorted;
    Index m_positionY;
    Index m_positionX;
    /// The free items of `m_byY` and `m_byX`.
    std::optional<FreePositions> m_freeY;
    std::optional<FreePositions> m_freeX;
};

} // namespace

// Defined before the constructor and destructor, which build and destroy
// the list of open inserts.
struct DxfRoomParser::OpenInsert
{
    size_t index = 0;
    domain::Point pos;
    std::string_view blockName;
    std::string_view layer;
    /// The number of the group's attributes when it opened: only later ones
    /// are its own.
    size_t firstAttribute = 0;
};

/// Open INSERTs of one handle: every element owned by the handle is an
/// attribute of each of them from its opening on. Per known tag the group
/// keeps only the last text and its number, which is that of every insert
/// opened before it: each element costs the same however many are open.
struct DxfRoomParser::OpenGroup
{
    std::string_view handle;
    std::vector<OpenInsert> inserts;
    size_t attributes = 0;
    std::array<std::optional<std::pair<size_t, std::string_view>>, BlockAttributes::kTags.size()>
        last;
};

DxfRoomParser::DxfRoomParser(const QHash<QString, DxfBlock> &blocks,
                             QHash<QString, DxfBlock> blocksByName)
    : m_blocks(blocks)
    , m_blocksByName(std::move(blocksByName))
{}

DxfRoomParser::~DxfRoomParser() = default;

void DxfRoomParser::add(const DxfEntity &entity)
{
    const size_t index = m_count++;
    if (entity.layer.starts_with(kRoomLayer)) {
        ++m_roomLayerElements;
    }
    // The ATTRIBs after a room INSERT, up to its SEQEND, are its own whatever
    // owner handle the writer gave them (some give the model space's, R12
    // gives none). Any other element is owned only through its own owner
    // handle: one without (R12) is owned by no INSERT, not even one
    // without a handle.
    const bool inSequence =
        m_sequenceOf
        && (entity.type == DxfEntityType::attribute || entity.type == DxfEntityType::sequenceEnd);
    const std::string_view owner = inSequence ? *m_sequenceOf : entity.ownerHandle;
    const bool owned = inSequence || !entity.ownerHandle.empty();
    if (entity.type != DxfEntityType::attribute) {
        m_sequenceOf.reset();
    }
    // Each room INSERT collects the ATTRIBs right after it that it owns.
    for (auto it = m_open.begin(); it != m_open.end();) {
        if (owned && owner == it->handle) {
            if (!entity.attributeTag.empty()) {
                if (const auto slot = BlockAttributes::slotOf(entity.attributeTag)) {
                    it->last.at(*slot) = std::pair(it->attributes, entity.attributeText);
                }
                ++it->attributes;
            }
            ++it;
        } else {
            close(*it);
            it = m_open.erase(it);
        }
    }
    if (entity.type == DxfEntityType::polyline && entity.layer.starts_with(kRoomLayer)) {
        m_polylineShapes.push_back(
            {index, entity.vertices, QString(), 0.0, entity.layer, entity.handle});
    } else if (isInsertOn(entity, kRoomLayer)) {
        auto group = std::find_if(m_open.begin(), m_open.end(), [&](const OpenGroup &open) {
            return open.handle == entity.handle;
        });
        if (group == m_open.end()) {
            group = m_open.emplace(m_open.end());
            group->handle = entity.handle;
        }
        group->inserts.push_back(
            {index, {entity.x, entity.y}, entity.blockName, entity.layer, group->attributes});
        m_sequenceOf = entity.handle;
    } else if (isInsertOn(entity, kLuminaireLayer)) {
        m_luminaires.push_back({entity.x, entity.y, entity.z, domain::DeviceType::light});
    } else if (isInsertOn(entity, kSensorLayer)) {
        m_sensors.push_back({entity.x, entity.y, entity.z, domain::DeviceType::basicSensor});
    }
}

void DxfRoomParser::close(const OpenGroup &group)
{
    for (const OpenInsert &insert : group.inserts) {
        BlockAttributes attributes;
        for (size_t slot = 0; slot < group.last.size(); ++slot) {
            if (group.last.at(slot) && group.last.at(slot)->first >= insert.firstAttribute) {
                attributes.set(slot, group.last.at(slot)->second);
            }
        }
        if (attributes.contains(kRoomName)) {
            m_labels.push_back({insert.index, attributes.getStringValue(kRoomName),
                                attributes.height(), insert.pos, insert.layer, group.handle});
            continue;
        }
        const auto byHandle = m_blocks.constFind(toQString(group.handle));
        const auto byName = m_blocksByName.constFind(toQString(insert.blockName));
        const DxfBlock *block = byHandle != m_blocks.cend()       ? &*byHandle
                                : byName != m_blocksByName.cend() ? &*byName
                                                                  : nullptr;
        DxfRoomShape shape{insert.index,
                           cornersOf(block, insert.pos.x, insert.pos.y),
                           attributes.getStringValue(kLabel),
                           attributes.height(),
                           insert.layer,
                           group.handle};
        if (shape.corners.size() >= 3) {
            m_blockShapes.push_back(std::move(shape));
        } else {
            leaveOut(insert.index,
                     {shape.label, toQString(insert.layer), insert.pos, toQString(group.handle),
                      block == nullptr ? domain::LeftOutRoom::Reason::missingBlock
                                       : domain::LeftOutRoom::Reason::tooFewCorners});
        }
    }
}

void DxfRoomParser::leaveOut(size_t index, domain::LeftOutRoom room)
{
    m_found.emplace_back(index, std::move(room));
}

std::vector<DxfRoom> DxfRoomParser::finish()
{
    for (const OpenGroup &group : m_open) {
        close(group);
    }
    m_open.clear();
    // INSERTs close in the order their attributes end; the rules go by file order.
    const auto byIndex = [](const auto &a, const auto &b) { return a.index < b.index; };
    std::stable_sort(m_blockShapes.begin(), m_blockShapes.end(), byIndex);
    std::stable_sort(m_labels.begin(), m_labels.end(), byIndex);

    std::vector<DxfDevice> devices = std::move(m_luminaires);
    devices.insert(devices.end(), m_sensors.begin(), m_sensors.end());
    CandidatePool<DxfRoomMetadata> freeLabels(std::move(m_labels));
    CandidatePool<DxfDevice> freeDevices(std::move(devices));
    std::vector<DxfRoom> rooms;
    for (const auto *shapes : {&m_polylineShapes, &m_blockShapes}) {
        for (const DxfRoomShape &shape : *shapes) {
            const auto label = freeLabels.takeInside(shape.corners, true);
            auto inside = freeDevices.takeInside(shape.corners, false);
            const QString name = label.empty() ? shape.label : label.front().roomName;
            if (name.isEmpty()) {
                leaveOut(shape.index,
                         {QString(), toQString(shape.layer),
                          shape.corners.empty() ? domain::Point{} : shape.corners.front(),
                          toQString(shape.handle),
                          label.empty() ? domain::LeftOutRoom::Reason::noLabel
                                        : domain::LeftOutRoom::Reason::emptyName});
                continue;
            }
            rooms.push_back({name, label.empty() ? shape.height : label.front().roomHeight,
                             shape.corners, std::move(inside)});
        }
    }
    for (const DxfRoomMetadata &label : freeLabels.remaining()) {
        const bool inOutline =
            insideAny(label.position, m_polylineShapes) || insideAny(label.position, m_blockShapes);
        leaveOut(label.index,
                 {label.roomName, toQString(label.layer), label.position, toQString(label.handle),
                  inOutline ? domain::LeftOutRoom::Reason::outlineNamedByAnotherLabel
                            : domain::LeftOutRoom::Reason::noOutline});
    }
    std::stable_sort(m_found.begin(), m_found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    m_leftOut.clear();
    m_leftOut.reserve(m_found.size());
    for (auto &[index, room] : m_found) {
        m_leftOut.push_back(std::move(room));
    }
    m_found.clear();
    return rooms;
}

} // namespace orbilume::infrastructure
