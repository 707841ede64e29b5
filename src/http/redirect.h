// The service's one redirect answer and the not-found answer built on it.
#pragma once

#include "http/request.h"
#include "http/response_writer.h"

#include <string_view>

namespace http {

// Location = target (non-ASCII bytes percent-encoded); for GET and HEAD without a
// Content-Type, an HTML Content-Type; for GET, a one-line link body.
void redirect(ResponseWriter& w, const Request& r, std::string_view target, unsigned status);

// A redirect with status 404 to "/404Err".
void notFound(ResponseWriter& w, const Request& r);

std::string_view statusText(unsigned status);
std::string htmlEscape(std::string_view text);

}  // namespace http
