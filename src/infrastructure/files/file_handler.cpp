#include "file_handler.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace orbilume::infrastructure {

QByteArray FileHandler::readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("The file could not be opened");
    }
    if (file.size() > kMaxFileBytes) {
        throw std::runtime_error("The file is too large");
    }
    return file.readAll();
}

nlohmann::ordered_json FileHandler::readMap(const QString &path) const
{
    // The parser checks the UTF-8 of the bytes itself.
    const QByteArray bytes = readBytes(path);
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(bytes.begin(), bytes.end());
    if (!json.is_object()) {
        throw std::runtime_error("The file holds no JSON object");
    }
    return json;
}

} // namespace orbilume::infrastructure
