// A request as the server hands it to a handler, from one fixed client address.
#pragma once

#include "http/request.h"

#include <string>

namespace testsupport {

inline http::Request request(const std::string& method, const std::string& path) {
  http::Request r;
  r.method = method;
  r.path = path;
  r.remote_address = "10.0.0.7:51234";
  return r;
}

}  // namespace testsupport
