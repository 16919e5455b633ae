#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace orbilume::infrastructure {

/// Reads the program's own files (templates) from paths the user chose.
/// Every failure throws: a missing or unreadable file, one that is no regular
/// file or too large, text that is not UTF-8 JSON, JSON that is no object or
/// nests too deeply.
class FileHandler
{
public:
    /// A file larger than this is no template: it is not read.
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

    /// The file's JSON object.
    nlohmann::ordered_json readMap(const QString &path) const;
    /// The file's JSON object handed to `conversion` (such as a data
    /// object's `fromJson`).
    template<typename Conversion>
    auto readData(const QString &path, Conversion conversion) const
    {
        return conversion(readMap(path));
    }
};

} // namespace orbilume::infrastructure
