/*
 * Rewrites group colour tags that still hold a "#" as decimal numbers. Both the check and the run
 * list the groups and then read them one at a time; the check stops at the first old tag, while
 * the run converts each one it meets. A converted value has no "#" left, so a repeated run passes
 * over the groups already done.
 */
#include "group_color_migration.h"

#include "domain/domain_error.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using domain::MigrationRequireInformation;

namespace {

const QString colorKey = u"color"_s;

/// The group's "color" tag when it is still written with a "#".
std::optional<dto::Tag> oldColorTag(const dto::TagMap &tags)
{
    const dto::Tag *color = tags.find(colorKey);
    if (!color || !color->value().contains(u'#')) {
        return std::nullopt;
    }
    return *color;
}

} // namespace

GroupColorMigration::GroupColorMigration(std::shared_ptr<IGroupRestApi> groups)
    : m_groups(std::move(groups))
{}

QString GroupColorMigration::decimalColor(const QString &value)
{
    QString text = value;
    // "#ff8000" becomes "0xffff8000" and is answered as "4294934528"; the added ff makes it too
    // large for a signed 32-bit number, hence the qint64. A text with neither "#" nor "0x" is read
    // as decimal.
    text.replace(u'#', u"0xff"_s);
    bool parsed = false;
    const qint64 number = text.startsWith(u"0x"_s, Qt::CaseInsensitive)
                              ? text.mid(2).toLongLong(&parsed, 16)
                              : text.toLongLong(&parsed, 10);
    if (!parsed) {
        throw domain::DomainErrorException(domain::DomainError::wrongConfiguration);
    }
    return QString::number(number);
}

QCoro::Task<MigrationRequireInformation> GroupColorMigration::getRequiredMigration()
{
    auto alive = m_lifetime.token();
    const std::shared_ptr<IGroupRestApi> groups = m_groups;
    auto listing = groups->getGroupList();
    const dto::GroupList list = co_await listing;
    for (const dto::Group &group : list.groups()) {
        auto reading = groups->getGroupInformation(group.id());
        const dto::GroupInformation information = co_await reading;
        if (oldColorTag(information.tags())) {
            co_return MigrationRequireInformation::groupColorMigrationRequired;
        }
    }
    alive.ensure();
    co_return MigrationRequireInformation::noMigrationRequired;
}

QCoro::Task<> GroupColorMigration::executeMigration()
{
    auto alive = m_lifetime.token();
    const std::shared_ptr<IGroupRestApi> groups = m_groups;
    auto listing = groups->getGroupList();
    const dto::GroupList list = co_await listing;
    for (const dto::Group &group : list.groups()) {
        alive.ensure();
        auto reading = groups->getGroupInformation(group.id());
        const dto::GroupInformation information = co_await reading;
        dto::TagMap tags = information.tags();
        const std::optional<dto::Tag> color = oldColorTag(tags);
        if (!color) {
            continue;
        }
        // Only the colour tag is replaced; the other tags are sent back as read. A value that does
        // not parse throws and ends the run, with the earlier groups already converted.
        tags.set(colorKey, dto::Tag({.key = colorKey,
                                     .value = decimalColor(color->value()),
                                     .separator = u": "_s}));
        core::OrderedSet<dto::Tag> written;
        for (const dto::Tag &tag : tags.values()) {
            written.insert(tag);
        }
        auto writing = groups->setGroupTags(group.id(), std::move(written));
        co_await writing;
    }
    alive.ensure();
}

} // namespace orbilume::infrastructure
