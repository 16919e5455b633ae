/*
 * Expands the four modules' field lists and adds what is derived from their raw fields: the id of
 * the input device and the tag map.
 */
#include "input_task_modules_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(AutomaticLightControl)
ORBILUME_DTO_DEFINE(MotionSensorControl)
ORBILUME_DTO_DEFINE(TouchDim)
ORBILUME_DTO_DEFINE(ColorTouchDim)

namespace detail {

// Gives the input without the prefix, or none if the prefix does not occur, which means another
// kind of input. With the prefix "a/", "a/7" gives "7" and "b/7" gives none; an input that is just
// the prefix gives an empty id. `remove` drops each occurrence, not only a leading one.
std::optional<QString> processInput(const std::optional<QString> &input, const char *prefix)
{
    if (!input) {
        return std::nullopt;
    }
    // Works on a copy, because `remove` edits in place and the original is needed for the
    // comparison.
    QString shortened = *input;
    shortened.remove(QLatin1StringView(prefix));
    if (shortened == *input) {
        return std::nullopt;
    }
    return shortened;
}

} // namespace detail

std::optional<QString> AutomaticLightControl::inputSensorGroupId() const
{
    return detail::processInput(input(), detail::sensorGroupInputPrefix);
}

TagMap AutomaticLightControl::tags() const
{
    return Tag::getMap(tagList());
}

// `input` is a plain text here, so the optional passed on always holds a value; "" comes back
// unchanged and therefore yields none.
std::optional<QString> MotionSensorControl::inputSensorGroupId() const
{
    return detail::processInput(input(), detail::sensorGroupInputPrefix);
}

TagMap MotionSensorControl::tags() const
{
    return Tag::getMap(tagList());
}

std::optional<QString> TouchDim::inputSwitchId() const
{
    return detail::processInput(input(), detail::switchInputPrefix);
}

TagMap TouchDim::tags() const
{
    return Tag::getMap(tagList());
}

std::optional<QString> ColorTouchDim::inputSwitchId() const
{
    return detail::processInput(input(), detail::switchInputPrefix);
}

TagMap ColorTouchDim::tags() const
{
    return Tag::getMap(tagList());
}

} // namespace orbilume::infrastructure::dto
