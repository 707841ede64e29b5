#pragma once

#include <string>
#include <string_view>

namespace http {

// The content type of a body from its first 512 bytes, after the WHATWG MIME sniffing rules.
std::string detectContentType(std::string_view data);

}  // namespace http
