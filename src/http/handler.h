#pragma once

#include "http/request.h"
#include "http/response_writer.h"

#include <functional>

namespace http {

// Every route's handler has this shape: it writes its answer and returns nothing.
using Handler = std::function<void(ResponseWriter&, const Request&)>;

}  // namespace http
