// The cost of what every page request does before it writes its body: read and parse the
// page's template files, then render the page template. Run from the repository's top
// directory (or set TIMETABLE_SITE to an installation directory).
#include "http/template.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string siteDirectory() {
  const char* site = std::getenv("TIMETABLE_SITE");
  return std::string(site != nullptr ? site : "site") + "/html/";
}

const std::vector<std::string> kPlanFiles = {siteDirectory() + "index.html", siteDirectory() + "nav.html",
                                             siteDirectory() + "head.html"};

void BM_ParsePlanPage(benchmark::State& state) {
  if (!http::TemplateSet::parseFiles(kPlanFiles).ok()) {
    state.SkipWithError("site/html not found: run from the top directory or set TIMETABLE_SITE");
    return;
  }
  for (auto _ : state) {
    http::TemplateSet set = http::TemplateSet::parseFiles(kPlanFiles);
    benchmark::DoNotOptimize(set.ok());
  }
}
BENCHMARK(BM_ParsePlanPage);

void BM_ParseAndRenderPlanPage(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    http::TemplateSet set = http::TemplateSet::parseFiles(kPlanFiles);
    std::string out;
    set.execute(out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ParseAndRenderPlanPage);

// Parsing alone, without the file system: the engine's own share.
void BM_ParseInMemory(benchmark::State& state) {
  std::vector<http::TemplateSet::Source> sources;
  // A page of typical size: text with a few dozen actions.
  std::string page = "{{define \"title\"}}T{{end -}}\n<!DOCTYPE html>\n<html>{{template \"head\"}}<body>";
  for (int i = 0; i < 40; ++i) page += "<p>row " + std::to_string(i) + "</p>\n{{/* note */}}{{template \"nav\"}}\n";
  page += "</body></html>\n";
  sources.push_back({"index.html", page});
  sources.push_back({"nav.html", "{{define \"nav\" -}}<nav><a href=\"/plan/\">План</a></nav>{{- end}}"});
  sources.push_back({"head.html", "{{define \"head\"}}<head><title>{{template \"title\"}}</title></head>{{end}}"});
  for (auto _ : state) {
    http::TemplateSet set = http::TemplateSet::parse(sources);
    benchmark::DoNotOptimize(set.ok());
  }
}
BENCHMARK(BM_ParseInMemory);

}  // namespace

BENCHMARK_MAIN();
