// Bearer tokens: the list in tokens.json, read anew for every check.
#pragma once

#include "http/request.h"

#include <string>
#include <vector>

namespace api {

struct token {
  std::string Name;   // a label for the entry; no check reads it
  std::string Token;  // the secret a request must present
};

// The entries of tokens.json in file order; an unreadable or undecodable file prints one
// error line and gives an empty list.
std::vector<token> getTokens();

// Decodes the token file's text; false with the reason in *error when it does not decode.
bool decodeTokens(std::string_view text, std::vector<token>& out, std::string* error);

// True when the request's Authorization header presents a listed token.
bool CheckToken(const http::Request& r);

}  // namespace api
