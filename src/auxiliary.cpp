/*
 * Three small web handlers: testPage prints whether the request passes the token check,
 * downloadModels serves models.txt as a download, and wekanRedirect answers 301 to the kanban URL.
 */
#include "auxiliary.h"

#include "api/management.h"
#include "api/token.h"
#include "http/file_server.h"
#include "http/redirect.h"
#include "settings/settings.h"

namespace web {

void testPage(http::ResponseWriter&, const http::Request& r) {
  api::writeConsoleLine({api::CheckToken(r) ? "Access granted" : "Access denied"});
}

void downloadModels(http::ResponseWriter& w, const http::Request& r) {
  w.header().set("Content-Disposition", "attachment; filename=\"models.txt\"");
  http::serveFile(w, r, "models.txt");
}

// Only the exact paths /wekan and /wekan/ are redirected; other paths get nothing written here.
void wekanRedirect(http::ResponseWriter& w, const http::Request& r) {
  if (r.path == "/wekan" || r.path == "/wekan/") {
    http::redirect(w, r, settings::deployment().kanbanUrl, 301);
  }
}

}  // namespace web
