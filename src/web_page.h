// The college's web pages: each handler parses its template files on every request and
// runs the first one; indexPage sends everything else on to /plan/.
#pragma once

#include "http/request.h"
#include "http/response_writer.h"

namespace web {

using W = http::ResponseWriter;
using R = http::Request;

void indexPage(W& w, const R& r);
void planPage(W& w, const R& r);
void loginPage(W& w, const R& r);
void specialtyPage(W& w, const R& r);
void bellPage(W& w, const R& r);
void schedulePage(W& w, const R& r);
void apiPage(W& w, const R& r);
void subjectPage(W& w, const R& r);
void groupPage(W& w, const R& r);
void groupCardPage(W& w, const R& r);
void teacherCardPage(W& w, const R& r);
void teacherPage(W& w, const R& r);
void classroomPage(W& w, const R& r);
void cyclePage(W& w, const R& r);

// The page request logger: console line and log/Requests_URL.log entry.
void showRequest(const http::Request& r);

}  // namespace web
