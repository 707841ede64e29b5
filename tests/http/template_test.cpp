/*
 * Tests TemplateSet, a restricted template engine that accepts text, comments, {{template}},
 * {{define}}, {{block}} and {{end}}, with optional whitespace trimming. parse takes named sources,
 * and parseFiles reads them from disk and names them by base name. Both report a problem through
 * ok() and error(), giving the file and line, and both put every file and definition into one
 * namespace, so an include can reach across files. execute renders the first file, or a named
 * template, and returns an error string instead of throwing. Nesting stops at kMaxDepth. Actions
 * such as field access, if and range are rejected at parse time.
 */
#include "http/template.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

using http::TemplateSet;
using Sources = std::vector<TemplateSet::Source>;

// execute appends the default template to out. A non-empty error fails the test, but the output is
// returned either way.
std::string render(const TemplateSet& set) {
  std::string out;
  std::string error = set.execute(out);
  EXPECT_EQ(error, "");
  return out;
}

// what labels the case through SCOPED_TRACE, and sources is parsed in order, so the first entry is
// the one rendered.
struct RenderCase {
  const char* what;
  Sources sources;
  std::string expected;
};

TEST(TemplateTest, RendersTheFirstFilesTemplate) {
  // A file is a template under its own name, and a define anywhere in the set adds another name. A
  // block both defines its name and includes it at that point, so a later define of the same name
  // replaces the block's default. A redefinition whose body is only whitespace is ignored rather
  // than counted as a duplicate. A "-" trims all whitespace, newlines included, on its own side
  // only.
  const RenderCase cases[] = {
      {"plain text", {{"index.html", "<p>Расписание</p>\n"}}, "<p>Расписание</p>\n"},
      {"define and include", {{"index.html", "A{{template \"x\"}}B{{define \"x\"}}X{{end}}"}}, "AXB"},
      {"include with dot", {{"index.html", "{{template \"x\" .}}{{define \"x\"}}X{{end}}"}}, "X"},
      {"raw string name", {{"index.html", "{{template `x`}}{{define \"x\"}}X{{end}}"}}, "X"},
      {"spaces inside actions", {{"index.html", "{{  template   \"x\"   .  }}{{ define \"x\" }}X{{ end }}"}}, "X"},
      {"another file by its base name",
       {{"index.html", "[{{template \"nav.html\"}}]"}, {"nav.html", "<nav>N</nav>"}},
       "[<nav>N</nav>]"},
      {"a definition in a later file",
       {{"index.html", "{{template \"head\"}}body"}, {"nav.html", "x"}, {"head.html", "{{define \"head\"}}<head>{{end}}"}},
       "<head>body"},
      {"block default", {{"index.html", "<{{block \"content\" .}}default{{end}}>"}}, "<default>"},
      {"block replaced by a later file",
       {{"layout.html", "<{{block \"content\" .}}default{{end}}>"}, {"page.html", "{{define \"content\"}}page{{end}}"}},
       "<page>"},
      {"empty redefinition keeps the first",
       {{"index.html", "{{template \"x\"}}{{define \"x\"}}X{{end}}"}, {"b.html", "{{define \"x\"}} \n {{end}}"}},
       "X"},
      {"block inside a define",
       {{"index.html", "{{template \"page\"}}{{define \"page\"}}[{{block \"inner\" .}}I{{end}}]{{end}}"}},
       "[I]"},
      {"comment", {{"index.html", "a{{/* a }} comment */}}b"}}, "ab"},
      {"multi-line comment", {{"index.html", "a{{/*\n line\n*/}}b"}}, "ab"},
      {"trim both sides", {{"index.html", "a \n\t {{- /* c */ -}} \n b"}}, "ab"},
      {"trim around include",
       {{"index.html", "x \n {{- template \"t\" -}} \n y{{define \"t\"}}T{{end}}"}},
       "xTy"},
      {"trim only left", {{"index.html", "x  {{- template \"t\"}}  y{{define \"t\"}}T{{end}}"}}, "xT  y"},
      {"trim only right", {{"index.html", "x  {{template \"t\" -}}  y{{define \"t\"}}T{{end}}"}}, "x  Ty"},
      {"braces alone are text", {{"index.html", "a } b }} c { d"}}, "a } b }} c { d"},
      {"file of definitions only", {{"index.html", "{{define \"x\"}}X{{end}}\n"}}, "\n"},
      {"escaped quote in a name",
       {{"index.html", "{{template \"a\\\"b\"}}{{define \"a\\\"b\"}}Q{{end}}"}},
       "Q"},
  };
  for (const RenderCase& c : cases) {
    SCOPED_TRACE(c.what);
    TemplateSet set = TemplateSet::parse(c.sources);
    ASSERT_TRUE(set.ok()) << set.error();
    EXPECT_EQ(render(set), c.expected);
  }
}

struct ErrorCase {
  // Holds a fragment that must appear in the message, not the whole message.
  const char* text;
  const char* error;  // a part of the message
};

TEST(TemplateTest, RejectsEverythingElseAtParseTime) {
  // Each text is parsed alone as index.html. Spacing matters here: "template" needs a space before
  // its argument, a trim marker works only as "{{- " or " -}}", and a comment must end right at
  // the closing delimiter.
  const ErrorCase cases[] = {
      {"{{.}}", "unexpected"},
      {"{{.Title}}", "unexpected"},
      {"{{if .}}x{{end}}", "function \"if\" not defined"},
      {"{{range .}}x{{end}}", "function \"range\" not defined"},
      {"{{}}", "missing value"},
      {"{{ }}", "missing value"},
      {"text {{template \"x\"", "unclosed action"},
      {"text {{", "unclosed action"},
      {"{{end}}", "unexpected {{end}}"},
      {"{{define \"x\"}}X{{end}}{{end}}", "unexpected {{end}}"},
      {"{{define \"x\"}}X", "unexpected EOF"},
      {"{{block \"x\" .}}X", "unexpected EOF"},
      {"{{template \"missing\"}}", "no such template \"missing\""},
      {"{{define \"a\"}}{{define \"b\"}}B{{end}}{{end}}", "unexpected {{define}}"},
      {"{{block \"x\"}}X{{end}}", "malformed {{block}}"},
      {"{{template \"x\" . .}}{{define \"x\"}}{{end}}", "malformed {{template}}"},
      {"{{template x}}", "malformed {{template}}"},
      {"{{template \"\"}}", "malformed {{template}}"},
      {"{{define \"x\" .}}{{end}}", "malformed {{define}}"},
      {"{{end .}}", "malformed {{end}}"},
      {"{{template\"x\"}}", "unexpected"},
      {"{{/* never closed }}", "unclosed comment"},
      {"{{/* c */ }}", "comment ends before closing delimiter"},
      {"{{define \"x\"}}1{{end}}{{define \"x\"}}2{{end}}", "multiple definition of template \"x\""},
      {"{{-template \"x\"}}", "unexpected \"-\""},
      {"{{template \"x\"-}}{{define \"x\"}}{{end}}", "unexpected \"-\""},
      {"{{template \"x}}", "unterminated quoted string"},
      {"{{template `x}}", "unterminated raw quoted string"},
      {"{{template \"\\q\"}}", "unknown escape sequence"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    TemplateSet set = TemplateSet::parse({{"index.html", c.text}});
    EXPECT_FALSE(set.ok());
    EXPECT_NE(set.error().find(c.error), std::string::npos) << set.error();
    std::string out;
    // A set that failed to parse also fails to execute, and it leaves out empty.
    EXPECT_NE(set.execute(out), "");
    EXPECT_EQ(out, "");
  }
}

TEST(TemplateTest, ErrorsNameTheFileAndLine) {
  // index.html parses, so the error comes from nav.html on the line that holds the stray {{end}}.
  TemplateSet set = TemplateSet::parse({{"index.html", "ok"}, {"nav.html", "line 1\nline 2 {{end}}"}});
  EXPECT_EQ(set.error(), "template: nav.html:2: unexpected {{end}}");

  // An include is checked against the whole set, whichever file it is in.
  set = TemplateSet::parse({{"index.html", "{{template \"nav\"}}"}, {"head.html", "\n{{template \"gone\"}}"},
                            {"nav.html", "{{define \"nav\"}}{{end}}"}});
  EXPECT_EQ(set.error(), "template: head.html:2: no such template \"gone\"");
}

TEST(TemplateTest, ExecutesANamedTemplate) {
  // nav.html defines "menu" and also has its own text "N". The define's body is not part of
  // nav.html's output.
  TemplateSet set = TemplateSet::parse({{"index.html", "I"}, {"nav.html", "{{define \"menu\"}}M{{end}}N"}});
  ASSERT_TRUE(set.ok());
  std::string out;
  // Both calls append to the same out, which gives "MN".
  EXPECT_EQ(set.execute("menu", out), "");
  EXPECT_EQ(set.execute("nav.html", out), "");
  EXPECT_EQ(out, "MN");
  EXPECT_NE(set.execute("absent", out), "");
  EXPECT_TRUE(set.has("index.html"));
  EXPECT_FALSE(set.has("absent"));
}

TEST(TemplateTest, EndlessIncludesStopWithAnErrorAndKeepTheOutput) {
  // a and b include each other endlessly.
  TemplateSet set =
      TemplateSet::parse({{"index.html", "start {{template \"a\"}}"}, {"a.html", "{{define \"a\"}}a{{template \"b\"}}{{end}}"},
                          {"b.html", "{{define \"b\"}}b{{template \"a\"}}{{end}}"}});
  ASSERT_TRUE(set.ok()) << set.error();
  std::string out;
  std::string error = set.execute(out);
  EXPECT_NE(error.find("exceeded maximum template depth"), std::string::npos) << error;
  EXPECT_TRUE(out.starts_with("start abab"));
  // Output written before the limit is kept: "start " plus one letter per nested template entered,
  // which is kMaxDepth - 1 letters in all.
  EXPECT_EQ(out.size(), std::string("start ").size() + TemplateSet::kMaxDepth - 1);
}

class TemplateFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs and tests from sharing a directory. TearDown
    // removes the directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("template_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "html");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The stream is a temporary, so the file is written and closed before the path is returned.
  // Binary mode keeps line endings exactly as given.
  std::string file(const std::string& name, const std::string& text) {
    std::string path = (dir_ / "html" / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(TemplateFilesTest, ParsesFilesNamedByTheirBaseNames) {
  std::string index = file("index.html", "<html>{{template \"head\"}}{{template \"nav.html\"}}</html>");
  std::string nav = file("nav.html", "<nav></nav>");
  std::string head = file("head.html", "{{define \"head\"}}<head></head>{{end}}");
  // The files are passed as full paths but referenced inside the templates by base name.
  TemplateSet set = TemplateSet::parseFiles({index, nav, head});
  ASSERT_TRUE(set.ok()) << set.error();
  EXPECT_EQ(render(set), "<html><head></head><nav></nav></html>");
}

TEST_F(TemplateFilesTest, AMissingFileIsAnError) {
  std::string index = file("index.html", "{{template \"nav.html\"}}");
  // nav.html is never written, so reading it fails and the message names that file.
  TemplateSet set = TemplateSet::parseFiles({index, (dir_ / "html" / "nav.html").string()});
  EXPECT_FALSE(set.ok());
  EXPECT_NE(set.error().find("nav.html"), std::string::npos) << set.error();

  // A directory path must also make parsing fail.
  set = TemplateSet::parseFiles({(dir_ / "html").string()});
  EXPECT_FALSE(set.ok()) << "a directory is not a template file";
}

}  // namespace
