#pragma once

#include <QString>

#include <stdexcept>

namespace orbilume::walk {

/// A step of the walk could not be taken: its page or control is missing,
/// or the program did not get there in time. The walk stops at the first.
class WalkFailure : public std::runtime_error
{
public:
    explicit WalkFailure(const QString &what)
        : std::runtime_error(what.toStdString())
    {}
};

} // namespace orbilume::walk
