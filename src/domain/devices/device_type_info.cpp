/*
 * Builds, compares, hashes and prints device type records. The id takes part in equality, so a
 * record that has no id yet is matched against stored ones by `hasSameValuesAs`, which blanks the
 * id on both sides first.
 */
#include "device_type_info.h"

#include "core/real_text.h"

#include <QHashFunctions>

#include <tuple>

namespace orbilume::domain {

using core::realText;

DeviceTypeInfo::DeviceTypeInfo(DeviceType type, QString id, QString manufacturer, QString model,
                               QString toc, double height, double width, double depth)
    : m_type(type)
    , m_id(std::move(id))
    , m_manufacturer(std::move(manufacturer))
    , m_model(std::move(model))
    , m_toc(std::move(toc))
    , m_height(height)
    , m_width(width)
    , m_depth(depth)
{}

DeviceTypeInfo DeviceTypeInfo::defaultInfo()
{
    return generic(DeviceType::light);
}

DeviceTypeInfo DeviceTypeInfo::generic(DeviceType type)
{
    // The id stays empty because the record has no index in the table yet.
    return DeviceTypeInfo(type, QString(), QString(), QStringLiteral("generic"), QString(), 0.0,
                          0.0, 0.0);
}

DeviceTypeInfo DeviceTypeInfo::copyWithId(QString id) const
{
    DeviceTypeInfo copy = *this;
    copy.m_id = std::move(id);
    return copy;
}

bool DeviceTypeInfo::hasSameValuesAs(const DeviceTypeInfo &other) const
{
    // Going through `operator==` means a field added there is compared here as well.
    return copyWithId(QString()) == other.copyWithId(QString());
}

int DeviceTypeInfo::getIndex(int fallback) const
{
    bool ok = false;
    const int index = m_id.toInt(&ok, 10);
    // The flag tells a real index 0 from a failed conversion, which also yields 0. "12" gives 12,
    // while an empty id gives the fallback.
    return ok ? index : fallback;
}

QString DeviceTypeInfo::toString() const
{
    return QStringLiteral("DeviceTypeInfo(type: ") + domain::toString(m_type)
           + QStringLiteral(", id: ") + m_id + QStringLiteral(", manufacturer: ") + m_manufacturer
           + QStringLiteral(", model: ") + m_model + QStringLiteral(", toc: ") + m_toc
           + QStringLiteral(", height: ") + realText(m_height) + QStringLiteral(", width: ")
           + realText(m_width) + QStringLiteral(", depth: ") + realText(m_depth) + QLatin1Char(')');
}

bool DeviceTypeInfo::operator==(const DeviceTypeInfo &other) const
{
    // The sizes are compared exactly, without a tolerance.
    return std::tie(m_type, m_id, m_manufacturer, m_model, m_toc, m_height, m_width, m_depth)
           == std::tie(other.m_type, other.m_id, other.m_manufacturer, other.m_model, other.m_toc,
                       other.m_height, other.m_width, other.m_depth);
}

size_t qHash(const DeviceTypeInfo &info, size_t seed)
{
    // Height, width and depth are left out. Equal records still hash alike, and records that
    // differ only in size share a hash and are told apart by `operator==`.
    return qHashMulti(seed, int(info.type()), info.id(), info.manufacturer(), info.model(),
                      info.toc());
}

} // namespace orbilume::domain
