#pragma once

#include <stdexcept>
#include <string>

namespace orbilume::infrastructure {

/// A drawing that cannot be read: not an ASCII DXF file, a code line that is
/// not a number, a block record without its block, or a file or archive that
/// cannot be opened. The message says which.
class DxfImportError : public std::runtime_error
{
public:
    explicit DxfImportError(const std::string &message)
        : std::runtime_error(message)
    {}
};

} // namespace orbilume::infrastructure
