#pragma once

#include "selection_cubit.h"

#include "domain/groups/group.h"
#include "domain/scenes/light_scene.h"

#include <variant>
#include <vector>

namespace orbilume::application {

/// What an input calls: a light group or a scene, held by value and matched
/// by its id.
class Output
{
public:
    // NOLINTNEXTLINE(google-explicit-constructor): an output stands for its group
    Output(domain::Group group)
        : m_value(std::move(group))
    {}
    // NOLINTNEXTLINE(google-explicit-constructor): an output stands for its scene
    Output(domain::LightScene scene)
        : m_value(std::move(scene))
    {}

    QString id() const
    {
        return std::visit([](const auto &entity) { return entity.id(); }, m_value);
    }

    /// The held group or scene, or nullptr when it is the other.
    template<typename T>
    const T *as() const
    {
        return std::get_if<T>(&m_value);
    }

    bool operator==(const Output &) const = default;

private:
    std::variant<domain::Group, domain::LightScene> m_value;
};

inline size_t qHash(const Output &output, size_t seed = 0)
{
    return qHash(output.id(), seed);
}

/// The groups or scenes picked for an input in its output pickers.
class SelectedOutputCubit : public SelectionCubit<Output>
{
public:
    /// The picked outputs that are `T`s (groups or scenes), in picking order.
    template<typename T>
    std::vector<T> selected() const
    {
        std::vector<T> result;
        for (const Output &output : selection()) {
            if (const T *entity = output.as<T>()) {
                result.push_back(*entity);
            }
        }
        return result;
    }
};

} // namespace orbilume::application
