// The token probe, the models download and the kanban redirect.
#pragma once

#include "http/request.h"
#include "http/response_writer.h"

namespace web {

// Runs the token check and prints the verdict on the console; answers 200 with no body.
void testPage(http::ResponseWriter& w, const http::Request& r);
// Hands out models.txt as an attachment.
void downloadModels(http::ResponseWriter& w, const http::Request& r);
// Sends browsers on to the kanban board (TIMETABLE_KANBAN_URL).
void wekanRedirect(http::ResponseWriter& w, const http::Request& r);

}  // namespace web
