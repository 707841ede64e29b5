// The week on a copy of a generator, and the workbook of generated days.
#include "schedule/generator.h"
#include "schedule/json_dump.h"
#include "schedule/workbook.h"

namespace schedule {
namespace {

constexpr std::size_t TABLES_PER_BLOCK = 3;
constexpr int BLOCK_ROWS = 13;  // group titles, column headings, NUM_TABLES lesson rows

const char* const DAY_NAMES[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};

// "X (A)\nY (B)" when the halves differ, the text once when they are equal.
std::string subjectCell(const std::array<Text, 2>& halves) {
  if (halves[0] == halves[1]) return halves[0].str();
  std::string text;
  if (!halves[0].empty()) text.append(halves[0]).append(" (A)");
  if (!halves[1].empty()) text.append("\n").append(halves[1]).append(" (B)");
  return text;
}

// Teacher and room cells: the two halves on two lines when they differ.
std::string halvesCell(const std::array<Text, 2>& halves) {
  if (halves[0] == halves[1]) return halves[0].str();
  std::string text = halves[0].str();
  if (!halves[1].empty()) text.append("\n").append(halves[1]);
  return text;
}

}  // namespace

int colWidthForCabinets(int index) { return index * 3 + 4; }

std::pair<std::unique_ptr<Workbook>, std::string> CreateXLSX(const std::string& filename) {
  auto file = std::make_unique<Workbook>();
  if (file->addSheet("Init")) return {nullptr, ""};
  if (file->save(filename)) return {nullptr, ""};
  return {std::move(file), filename};
}

Error Generator::WriteXLSX(Workbook& file, const std::string& filename,
                           const std::vector<Schedule>& list, int iter) const {
  const std::size_t blocks = std::max<std::size_t>(1, (list.size() + TABLES_PER_BLOCK - 1) / TABLES_PER_BLOCK);

  // Named after the day just generated: the one before the current Day.
  const unsigned generated = Day == SUNDAY ? 6u : (Day - 1u) % 7u;
  const std::string name = std::string(DAY_NAMES[generated]) + "-" + std::to_string(iter);
  if (Error e = file.addSheet(name)) return e;
  Workbook::Sheet& sheet = *file.sheet(name);

  Workbook::setColWidth(sheet, 2, 10, COL_W);
  for (std::size_t b = 0; b < blocks; ++b) {
    for (int r = 0; r < BLOCK_ROWS; ++r) {
      int row = Workbook::appendRow(sheet, ROW_H);
      Workbook::appendCell(sheet, row, r == 0 ? std::string("Пара") : std::to_string(r - 1));
    }
  }

  for (std::size_t t = 0; t < list.size(); ++t) {
    const Schedule& table = list[t];
    const int top = static_cast<int>(t / TABLES_PER_BLOCK) * BLOCK_ROWS;

    int title = Workbook::appendCell(sheet, top, "Группа " + table.Group.str());
    Workbook::appendCell(sheet, top, "");
    Workbook::appendCell(sheet, top, "");
    Workbook::mergeRight(sheet, top, title, 2);

    Workbook::appendCell(sheet, top + 1, "Предмет");
    Workbook::appendCell(sheet, top + 1, "Преподаватель");
    Workbook::appendCell(sheet, top + 1, "Кабинет");

    for (std::size_t j = 0; j < NUM_TABLES; ++j) {
      const Row& r = table.Table[j];
      const int row = top + 2 + static_cast<int>(j);
      Workbook::appendCell(sheet, row, subjectCell(r.Subject));
      Workbook::appendCell(sheet, row, halvesCell(r.Teacher));
      const int col = colWidthForCabinets(static_cast<int>(j));
      Workbook::setColWidth(sheet, col, col, COL_W_CAB);
      Workbook::appendCell(sheet, row, halvesCell(r.Cabinet));
    }
  }

  return file.save(filename);
}

Week Generator::Template() const {
  Week week(7);

  Generator copy;
  unpackJSON(packJSON(*this), copy);

  // Without a workbook (the output directory is missing, say) the days are still generated.
  std::unique_ptr<Workbook> file;
  std::string filename;
  if (Debug) std::tie(file, filename) = CreateXLSX("output/template.xlsx");

  for (std::uint8_t i = copy.Day; i < static_cast<std::uint8_t>(copy.Day + 7); ++i) {
    week[i % 7] = copy.Generate();
    if (Debug && file) copy.WriteXLSX(*file, filename, week[i % 7], i);
  }
  return week;
}

}  // namespace schedule
