#pragma once

#include <QList>

namespace orbilume::infrastructure {

namespace detail {

/// The template of each entity, in their order.
template<typename Template, typename Entities>
QList<Template> createdTemplates(const Entities &entities)
{
    QList<Template> templates;
    for (const auto &entity : entities) {
        templates.append(Template::create(entity));
    }
    return templates;
}

} // namespace detail

} // namespace orbilume::infrastructure
