#pragma once

#include "route_module.h"

namespace orbilume::tools {

/// The gateway's file storage of named text files:
/// - GET "rest/system/filestorage": {"diskSpace": {"free", "total"},
///   "fileCount", "files": [{"name", "size"}]};
/// - POST "rest/system/filestorage" with {"filename", "content"} creates or
///   replaces a file;
/// - GET "rest/system/filestorage/file?name=N&download": the content;
///   DELETE "rest/system/filestorage/file?name=N" removes it (404 for an
///   unknown name).
class FileStorageRoutes final : public RouteModule
{
public:
    FileStorageRoutes();

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;
};

} // namespace orbilume::tools
