// The route table of the server: every path pattern and the handler it reaches.
#pragma once

#include "http/mux.h"

namespace server {

// "/static/": registered first, before the log files are prepared.
void registerStaticRoute(http::ServeMux& mux);
// Every other route, in the order of the table.
void registerRoutes(http::ServeMux& mux);

inline constexpr int kRouteCount = 42;

}  // namespace server
