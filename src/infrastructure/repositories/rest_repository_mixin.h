#pragma once

#include "core/id_map_update.h"
#include "core/stream_listeners.h"
#include "infrastructure/rest_api/rest_api/reactive_rest_api.h"

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace orbilume::infrastructure {

/// Mirrors a reactive REST API of data objects into a repository of
/// entities. `Base` is a repository built on `domain::ReactiveRepository`
/// (usually the domain's interface of it); the implementation calls
/// `listenToApi` in its constructor, so it holds the API's content from its
/// creation on and follows every change set of the API until it is disposed.
template<typename Base, core::Identified Dto>
class RestRepositoryMixin : public Base
{
public:
    using Entity =
        typename std::remove_cvref_t<decltype(std::declval<Base>().values())>::value_type;
    /// A data object as an entity of this repository, or nothing for a data
    /// object that is none (such as a task module that is no schedule).
    using Convert = std::function<std::optional<Entity>(const Dto &)>;

protected:
    using Base::Base;

    /// Stores the API's current content (converted, the nothings dropped),
    /// deleting what the API no longer has, then applies each change set of
    /// the API: its deleted ids, and its updated objects converted. An
    /// updated object that converts to nothing leaves an entity of its id in
    /// place.
    void listenToApi(ReactiveRestApi<Dto> &api, Convert convert)
    {
        this->init(converted(api.values(), convert));
        core::listenToStream<core::IdMapUpdate<Dto>>(
            this->listeners(), api.stream(), [this, convert](const core::IdMapUpdate<Dto> &update) {
                this->updateMap(update.deleted(), converted(update.updated(), convert));
            });
    }

private:
    template<typename Objects>
    static std::vector<Entity> converted(const Objects &objects, const Convert &convert)
    {
        std::vector<Entity> entities;
        for (const Dto &object : objects) {
            if (std::optional<Entity> entity = convert(object)) {
                entities.push_back(std::move(*entity));
            }
        }
        return entities;
    }
};

} // namespace orbilume::infrastructure
