/*
 * Keeps a workbook as plain vectors of rows, cells, widths and merges, and save replays the whole
 * model into a new libxlsxwriter file. The builder calls only append. addSheet checks a name
 * against the format's rules and against existing names, ignoring ASCII case. save turns 1-based
 * width settings into non-overlapping 0-based column ranges, then writes row heights, merged
 * ranges and UTF-8-checked strings. The result of closing the file is the result of the save.
 */
#include "schedule/workbook.h"

#include "json/utf8.h"

#include <xlsxwriter.h>

#include <map>

namespace schedule {
namespace {

// Only ASCII letters are folded, so Cyrillic names that differ only in case count as distinct
// sheets.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameSheetName(const std::string& x, const std::string& y) {
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (lower(x[i]) != lower(y[i])) return false;
  }
  return true;
}

// The rules of the file format: 1 to 31 characters, none of []:*?/\, no apostrophe at
// either end.
Error validSheetName(const std::string& name) {
  std::size_t chars = 0;
  for (unsigned char c : name) {
    // Counts characters, not bytes: every byte that is not a UTF-8 continuation byte (10xxxxxx)
    // starts one, so "Пара" is 8 bytes but 4 characters.
    if ((c & 0xC0) != 0x80) ++chars;
  }
  if (chars == 0 || chars > 31) return "invalid sheet name length: " + name;
  if (name.find_first_of("[]:*?/\\") != std::string::npos) return "invalid sheet name: " + name;
  // name is non-empty here because a zero count has already returned, so front and back are valid.
  if (name.front() == '\'' || name.back() == '\'') return "invalid sheet name: " + name;
  return std::nullopt;
}

Error xlsxError(lxw_error e) {
  if (e == LXW_NO_ERROR) return std::nullopt;
  return std::string("xlsx: ") + lxw_strerror(e);
}

}  // namespace

Error Workbook::addSheet(const std::string& name) {
  if (Error e = validSheetName(name)) return e;
  for (const Sheet& s : sheets_) {
    if (sameSheetName(s.name, name)) return "sheet already exists: " + name;
  }
  sheets_.push_back(Sheet{name, {}, {}, {}});
  return std::nullopt;
}

// Lookup is exact and case-sensitive, unlike the duplicate check in addSheet.
Workbook::Sheet* Workbook::sheet(const std::string& name) {
  for (Sheet& s : sheets_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

int Workbook::appendRow(Sheet& sheet, double height) {
  sheet.rows.push_back(SheetRow{height, {}});
  return static_cast<int>(sheet.rows.size()) - 1;
}

// row must be an index returned by appendRow for this sheet; cells fill columns from A in the
// order appended.
int Workbook::appendCell(Sheet& sheet, int row, std::string text) {
  auto& cells = sheet.rows[static_cast<std::size_t>(row)].cells;
  cells.push_back(std::move(text));
  return static_cast<int>(cells.size()) - 1;
}

void Workbook::mergeRight(Sheet& sheet, int row, int col, int count) {
  // lastCol is col + count, so mergeRight(row, c, 2) covers the three cells c, c+1 and c+2.
  sheet.merges.push_back(Merge{row, col, col + count});
}

void Workbook::setColWidth(Sheet& sheet, int first, int last, double width) {
  sheet.widths.push_back(ColumnWidth{first, last, width});
}

Error Workbook::save(const std::string& path) const {
  lxw_workbook* wb = workbook_new(path.c_str());
  if (wb == nullptr) return "xlsx: cannot create workbook " + path;
  for (const Sheet& s : sheets_) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, s.name.c_str());
    if (ws == nullptr) {
      workbook_close(wb);
      return "xlsx: cannot add sheet " + s.name;
    }
    // Later widths override earlier ones column by column; the writer gets the final
    // width of each run of equal columns, never overlapping ranges.
    std::map<int, double> widths;
    for (const ColumnWidth& w : s.widths) {
      for (int c = w.first; c <= w.last; ++c) widths[c] = w.width;
    }
    for (auto it = widths.begin(); it != widths.end();) {
      int first = it->first;
      int last = first;
      double width = it->second;
      auto next = std::next(it);
      // Example: widths {2..10: 12} then {4..4: 8} give the map 2,3→12, 4→8, 5..10→12, written as
      // three ranges 2-3, 4 and 5-10.
      while (next != widths.end() && next->first == last + 1 && next->second == width) {
        last = next->first;
        ++next;
      }
      worksheet_set_column(ws, static_cast<lxw_col_t>(first - 1), static_cast<lxw_col_t>(last - 1),
                           width, nullptr);
      it = next;
    }

    // Merged cells, keyed by their first cell.
    std::map<std::pair<int, int>, int> mergeEnd;
    for (const Merge& m : s.merges) mergeEnd[{m.row, m.firstCol}] = m.lastCol;

    for (std::size_t r = 0; r < s.rows.size(); ++r) {
      const SheetRow& row = s.rows[r];
      const auto rowIndex = static_cast<lxw_row_t>(r);
      // A zero height leaves the library's default row height.
      if (row.height > 0) worksheet_set_row(ws, rowIndex, row.height, nullptr);
      for (std::size_t c = 0; c < row.cells.size(); ++c) {
        const auto colIndex = static_cast<lxw_col_t>(c);
        auto merge = mergeEnd.find({static_cast<int>(r), static_cast<int>(c)});
        if (merge != mergeEnd.end()) {
          worksheet_merge_range(ws, rowIndex, colIndex, rowIndex, static_cast<lxw_col_t>(merge->second),
                                json::validUtf8(row.cells[c]).c_str(), nullptr);
          // Jumps to the merge's last column, so the blank cells appended inside the merge are not
          // written over the merged range.
          c = static_cast<std::size_t>(merge->second);
          continue;
        }
        // The file's XML must be UTF-8; names from an input file in another encoding are not.
        worksheet_write_string(ws, rowIndex, colIndex, json::validUtf8(row.cells[c]).c_str(), nullptr);
      }
    }
  }
  return xlsxError(workbook_close(wb));
}

}  // namespace schedule
