// Kept apart from test_server.cpp: only the test programs that serve the whole route table
// link every handler of the service.
#include "test_server.h"

#include "routes.h"

namespace testsupport {

std::unique_ptr<TestServer> TestServer::withRoutes() {
  auto mux = std::make_shared<http::ServeMux>();
  server::registerStaticRoute(*mux);
  server::registerRoutes(*mux);
  return std::make_unique<TestServer>([mux](http::ResponseWriter& w, const http::Request& r) { mux->serve(w, r); });
}

}  // namespace testsupport
