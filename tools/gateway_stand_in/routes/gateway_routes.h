#pragma once

#include "router.h"

namespace orbilume::tools {

/// The router with every API family of the gateway.
Router makeGatewayRouter();

} // namespace orbilume::tools
