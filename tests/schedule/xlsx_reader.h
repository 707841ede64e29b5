// Reads back what a workbook file holds, through the unzip program.
#pragma once

#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace scheduletest {

// Runs `unzip -p` through popen and collects everything it writes to standard output, 4096 bytes
// at a time. Standard error is discarded, so a missing archive, a missing entry or a failed popen
// all give an empty string rather than an error. The file and entry names are placed inside single
// quotes in the shell command.
inline std::string unzipEntry(const std::string& file, const std::string& entry) {
  std::string command = "unzip -p '" + file + "' '" + entry + "' 2>/dev/null";
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// Replaces the five predefined XML entities. `&amp;` is handled last, so "&amp;lt;" becomes "&lt;"
// and not "<". Each search resumes just past the inserted text, so text already replaced is not
// scanned again.
inline std::string xmlText(std::string s) {
  const std::vector<std::pair<std::string, std::string>> entities = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
      s.replace(at, from.size(), to);
    }
  }
  return s;
}

// Holds one worksheet as parsed by readXlsx; `rows` is the largest `<row r>` number seen, or 0
// when the sheet has no rows.
struct XlsxSheet {
  std::map<std::string, std::string> cells;   // "B1" -> text
  std::vector<std::string> merges;            // "B1:D1"
  std::map<int, double> widths;               // 1-based column -> stored width
  std::map<int, std::string> heights;         // 1-based row -> "30" when custom
  int rows = 0;
};

struct XlsxFile {
  std::vector<std::string> sheetNames;
  std::vector<XlsxSheet> sheets;
};

// Sheet names come from workbook.xml in document order, and sheet i is read from `sheet<i+1>.xml`.
// Cells are kept only when they reference a shared string; `<si>` entries are collected only when
// they consist of a single `<t>` element. A cell whose index lies past the collected strings reads
// as "?".
inline XlsxFile readXlsx(const std::string& path) {
  XlsxFile file;
  const std::string workbook = unzipEntry(path, "xl/workbook.xml");
  std::regex sheetName(R"re(<sheet name="([^"]*)")re");
  for (std::sregex_iterator it(workbook.begin(), workbook.end(), sheetName), end; it != end; ++it) {
    file.sheetNames.push_back(xmlText((*it)[1]));
  }

  std::vector<std::string> strings;
  const std::string shared = unzipEntry(path, "xl/sharedStrings.xml");
  std::regex si(R"re(<si><t[^>]*>([\s\S]*?)</t></si>)re");
  for (std::sregex_iterator it(shared.begin(), shared.end(), si), end; it != end; ++it) {
    strings.push_back(xmlText((*it)[1]));
  }

  // Requires the `t="s"` attribute to come after `r` and the `<v>` value to sit directly inside
  // the `<c>` element.
  std::regex cell(R"re(<c r="([A-Z]+[0-9]+)"[^>]*t="s"[^>]*><v>([0-9]+)</v></c>)re");
  std::regex merge(R"re(<mergeCell ref="([A-Z0-9:]+)"/>)re");
  std::regex col(R"re(<col min="([0-9]+)" max="([0-9]+)" width="([0-9.]+)")re");
  std::regex row(R"re(<row r="([0-9]+)"([^>]*)>)re");
  std::regex height(R"re( ht="([0-9.]+)" customHeight="1")re");
  for (std::size_t i = 0; i < file.sheetNames.size(); ++i) {
    const std::string xml = unzipEntry(path, "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml");
    XlsxSheet sheet;
    for (std::sregex_iterator it(xml.begin(), xml.end(), cell), end; it != end; ++it) {
      std::size_t index = std::stoul((*it)[2]);
      sheet.cells[(*it)[1]] = index < strings.size() ? strings[index] : "?";
    }
    for (std::sregex_iterator it(xml.begin(), xml.end(), merge), end; it != end; ++it) {
      sheet.merges.push_back((*it)[1]);
    }
    for (std::sregex_iterator it(xml.begin(), xml.end(), col), end; it != end; ++it) {
      // One `<col>` element covers columns min through max, and each of those columns gets the
      // same width.
      for (int c = std::stoi((*it)[1]); c <= std::stoi((*it)[2]); ++c) sheet.widths[c] = std::stod((*it)[3]);
    }
    for (std::sregex_iterator it(xml.begin(), xml.end(), row), end; it != end; ++it) {
      int r = std::stoi((*it)[1]);
      sheet.rows = std::max(sheet.rows, r);
      std::smatch h;
      const std::string attributes = (*it)[2];
      // A height is recorded only when `ht` is followed by `customHeight="1"`; rows without a
      // custom height are left out of `heights`.
      if (std::regex_search(attributes, h, height)) sheet.heights[r] = h[1];
    }
    file.sheets.push_back(std::move(sheet));
  }
  return file;
}

// The file stores a column width in characters with the writer's cell padding added:
// a width of 30 is written as 30.7109375.
inline double storedWidth(double width) { return width + 0.7109375; }

}  // namespace scheduletest
