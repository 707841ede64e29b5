// A small in-memory XLSX workbook: sheets of text cells, row heights, column widths and
// merged cells. The file writer saves a workbook once, so every save writes the whole
// model to the file again; the workbook can be saved after each change.
#pragma once

#include "schedule/model.h"

#include <string>
#include <vector>

namespace schedule {

class Workbook {
 public:
  struct Merge {
    int row;        // 0-based
    int firstCol;   // 0-based
    int lastCol;
  };
  struct SheetRow {
    double height = 0;  // 0: default height
    std::vector<std::string> cells;  // from column A on
  };
  struct ColumnWidth {
    int first;  // 1-based, inclusive
    int last;
    double width;
  };
  struct Sheet {
    std::string name;
    std::vector<SheetRow> rows;
    std::vector<ColumnWidth> widths;  // in the order set; later ones win
    std::vector<Merge> merges;
  };

  // Adds an empty sheet; fails when the name is taken (letter case aside) or not a valid
  // sheet name.
  Error addSheet(const std::string& name);
  Sheet* sheet(const std::string& name);
  const std::vector<Sheet>& sheets() const { return sheets_; }

  // Appends a row with a custom height; returns its 0-based index.
  static int appendRow(Sheet& sheet, double height);
  // Appends a text cell to a row; returns its 0-based column.
  static int appendCell(Sheet& sheet, int row, std::string text);
  // Merges the cell with the count cells to its right.
  static void mergeRight(Sheet& sheet, int row, int col, int count);
  static void setColWidth(Sheet& sheet, int first, int last, double width);

  // Writes the whole workbook to path, replacing the file.
  Error save(const std::string& path) const;

 private:
  std::vector<Sheet> sheets_;
};

}  // namespace schedule
