// The page template engine: a set of files parsed together into named templates.
//
// Syntax inside "{{" and "}}":
//   {{define "NAME"}}...{{end}}   defines a named template (top level of a file only)
//   {{template "NAME"}}           includes one; {{template "NAME" .}} is the same
//   {{block "NAME" .}}...{{end}}  defines a template and includes it at this place
//   {{/* ... */}}                 a comment
// "{{- " and " -}}" trim the white space before and after the action. Every file is also a
// template named after its base file name. Anything else is a parse error, as is an include of
// a name that no file of the set defines. Among several files, a later non-empty definition of
// a name replaces an earlier one, so a page can override a block of a shared layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace http {

class TemplateSet {
 public:
  struct Source {
    std::string name;  // the file's template name (its base name)
    std::string text;
  };

  // Reads and parses the files in order; the first file's template is the page template.
  // On failure the returned set is not ok() and error() says why.
  static TemplateSet parseFiles(const std::vector<std::string>& paths);
  // The same for texts already in memory.
  static TemplateSet parse(std::vector<Source> sources);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  bool has(std::string_view name) const { return find(name) >= 0; }

  // Appends the output of the first file's template (or of the named one) to out. Returns ""
  // on success, else the reason; what was produced before an error stays in out.
  std::string execute(std::string& out) const;
  std::string execute(std::string_view name, std::string& out) const;

  // Includes deeper than this end the execution with an error (a template including itself).
  static constexpr int kMaxDepth = 1000;

 private:
  // Text is a slice of one source; an include names the template it runs.
  struct Node {
    bool include;
    uint32_t source;
    uint32_t begin;    // text: start offset; include: offset of the action (for error lines)
    uint32_t length;   // text only
    int32_t target;    // include: index into templates_, resolved after parsing
    std::string name;  // include only
  };
  struct Template {
    std::string name;
    std::vector<Node> nodes;
  };

  class Parser;

  int find(std::string_view name) const;
  bool isEmpty(const std::vector<Node>& nodes) const;
  bool executeTemplate(int index, int depth, std::string& out, std::string& error) const;
  std::string lineOf(uint32_t source, uint32_t offset) const;

  std::vector<Source> sources_;
  std::vector<Template> templates_;
  int first_ = -1;
  std::string error_;
};

}  // namespace http
