/*
 * Parses a set of template files into named templates, each a list of nodes that are either text
 * slices of a source or includes of another template, and runs them by appending text. parseFiles
 * reads each file whole and passes the texts to parse. parse runs one Parser per source to split
 * the text at "{{" actions into definitions, then merges them across files, where a later
 * non-empty definition wins. It then resolves every include to a template index and picks the
 * first file's template as the default. Text nodes keep only offsets into sources_, so execute
 * copies slices of those texts, following includes recursively up to kMaxDepth.
 */
#include "http/template.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace http {

namespace {

// Only these four ASCII characters count as white space, so vertical tab and form feed survive
// trim markers and make a template non-empty in isEmpty.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }

// The whole file in one string; "" and the reason in error on failure.
bool readWholeFile(const std::string& path, std::string& text, std::string& error) {
  // O_CLOEXEC keeps the descriptor from being inherited by any program this process executes.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // st is zero-initialised, so after a failed fstat S_ISDIR is false and the message comes from
    // errno.
    error = "read " + path + ": " + (S_ISDIR(st.st_mode) ? "is a directory" : std::strerror(errno));
    ::close(fd);
    return false;
  }
  // One read of the size fstat reported; no extra call to find the end.
  text.resize(static_cast<size_t>(st.st_size));
  // Reads until the size fstat gave or until end of file. A read cut short by a signal (EINTR) is
  // retried, and any other error fails the whole read.
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "read " + path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    // End of file before the expected size means the file shrank after fstat; the resize below
    // keeps only the bytes actually read.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  text.resize(done);
  ::close(fd);
  return true;
}

// Trailing slashes are dropped, then the text after the last slash is kept: "a/b//" gives "b" and
// "pages/home.html" gives "home.html", while "/" and "" both give "".
std::string baseName(const std::string& path) {
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  size_t slash = path.rfind('/', end - 1);
  return slash == std::string::npos ? path.substr(0, end) : path.substr(slash + 1, end - slash - 1);
}

}  // namespace

// Parses one source into its definitions; the set merges them afterwards.
class TemplateSet::Parser {
 public:
  // One named template collected from one file; offset is that of its opening "{{", or 0 for the
  // file's own body.
  struct Definition {
    std::string name;
    std::vector<Node> nodes;
    uint32_t offset;  // where the definition starts, for error lines
  };

  // text_ views the set's source text, so the set must outlive the Parser; parse builds one per
  // source as a temporary.
  Parser(const TemplateSet& set, uint32_t source)
      : set_(set), source_(source), text_(set.sources_[source].text) {}

  // Fills definitions (the file's own template included); returns "" or the error.
  std::string run(std::vector<Definition>& definitions);

 private:
  // Dot is a lone "." only; ".Name" is rejected in lexAction.
  enum class TokenKind { Identifier, String, Dot };
  struct Token {
    TokenKind kind;
    std::string value;
  };

  bool lexAction(size_t& pos, std::vector<Token>& tokens, bool& trimAfter);
  bool lexString(size_t& pos, std::string& value);
  bool fail(size_t offset, const std::string& message);
  // Nodes go to the innermost open define or block, else to the file's own body.
  std::vector<Node>& current() { return open_.empty() ? body_.nodes : open_.back().nodes; }
  void addText(size_t begin, size_t end);
  void addInclude(size_t offset, std::string name);
  bool addDefinition(Definition definition, std::vector<Definition>& definitions);

  const TemplateSet& set_;
  uint32_t source_;
  std::string_view text_;
  Definition body_;
  std::vector<Definition> open_;  // define or block awaiting its {{end}}
  std::string error_;
};

// Formats "template: NAME:LINE: message" and always returns false, so callers can return its
// result directly.
bool TemplateSet::Parser::fail(size_t offset, const std::string& message) {
  error_ = "template: " + set_.sources_[source_].name + ":" + set_.lineOf(source_, static_cast<uint32_t>(offset)) +
           ": " + message;
  return false;
}

// Empty slices are skipped, as when trimming removed all the text between two actions.
void TemplateSet::Parser::addText(size_t begin, size_t end) {
  if (end <= begin) return;
  current().push_back(Node{false, source_, static_cast<uint32_t>(begin), static_cast<uint32_t>(end - begin), -1, {}});
}

// Stores the action's offset only for the error line of an unresolved name; target stays -1 until
// parse resolves it.
void TemplateSet::Parser::addInclude(size_t offset, std::string name) {
  current().push_back(Node{true, source_, static_cast<uint32_t>(offset), 0, -1, std::move(name)});
}

bool TemplateSet::Parser::lexString(size_t& pos, std::string& value) {
  const char quote = text_[pos];
  size_t start = pos++;
  if (quote == '`') {
    size_t close = text_.find('`', pos);
    if (close == std::string_view::npos) return fail(start, "unterminated raw quoted string");
    value.assign(text_.substr(pos, close - pos));
    pos = close + 1;
    return true;
  }
  while (pos < text_.size()) {
    char c = text_[pos++];
    if (c == '"') return true;
    if (c == '\n') break;
    if (c != '\\') {
      value += c;
      continue;
    }
    // A backslash as the last byte of the text ends the loop and reports an unterminated string.
    if (pos >= text_.size()) break;
    char e = text_[pos++];
    switch (e) {
      case '"': case '\\': case '\'': value += e; break;
      case 'n': value += '\n'; break;
      case 't': value += '\t'; break;
      case 'r': value += '\r'; break;
      default: return fail(start, std::string("unknown escape sequence: \\") + e);
    }
  }
  return fail(start, "unterminated quoted string");
}

// Reads the tokens of one action from just after "{{" (and its trim marker) up to and
// including "}}". A comment leaves tokens empty.
bool TemplateSet::Parser::lexAction(size_t& pos, std::vector<Token>& tokens, bool& trimAfter) {
  const size_t start = pos;
  if (text_.compare(pos, 2, "/*") == 0) {
    size_t close = text_.find("*/", pos + 2);
    if (close == std::string_view::npos) return fail(start, "unclosed comment");
    pos = close + 2;
    if (text_.compare(pos, 2, "}}") == 0) {
      pos += 2;
      return true;
    }
    // The bounds check makes sure text_[pos] exists before the trim marker is compared.
    if (pos + 1 < text_.size() && isSpace(text_[pos]) && text_.compare(pos + 1, 3, "-}}") == 0) {
      pos += 4;
      trimAfter = true;
      return true;
    }
    return fail(start, "comment ends before closing delimiter");
  }
  for (;;) {
    // " -}}" counts as a trim marker only after white space; in "x-}}" the "-" fails as an
    // unexpected character.
    bool spaced = false;
    while (pos < text_.size() && isSpace(text_[pos])) {
      ++pos;
      spaced = true;
    }
    if (pos >= text_.size()) return fail(start, "unclosed action");
    if (text_.compare(pos, 2, "}}") == 0) {
      pos += 2;
      return true;
    }
    if (spaced && text_.compare(pos, 3, "-}}") == 0) {
      pos += 3;
      trimAfter = true;
      return true;
    }
    char c = text_[pos];
    // The check runs before each word, so a ninth word fails before it is even lexed.
    if (tokens.size() >= 8) return fail(start, "too many words in action");
    if (isIdentStart(c)) {
      size_t end = pos;
      while (end < text_.size() && isIdentChar(text_[end])) ++end;
      tokens.push_back({TokenKind::Identifier, std::string(text_.substr(pos, end - pos))});
      pos = end;
    } else if (c == '"' || c == '`') {
      std::string value;
      if (!lexString(pos, value)) return false;
      tokens.push_back({TokenKind::String, std::move(value)});
    } else if (c == '.' && (pos + 1 >= text_.size() || !isIdentChar(text_[pos + 1]))) {
      tokens.push_back({TokenKind::Dot, "."});
      ++pos;
    } else {
      return fail(pos, std::string("unexpected \"") + c + "\" in action");
    }
    // Words must be separated: "template\"x\"" is as wrong as any other unknown action.
    if (pos < text_.size() && !isSpace(text_[pos]) && text_.compare(pos, 2, "}}") != 0) {
      return fail(pos, "unexpected \"" + std::string(1, text_[pos]) + "\" in action");
    }
  }
}

// Within one file the first non-empty definition of a name stands and a second is an error;
// an empty one (white space only) never replaces another.
bool TemplateSet::Parser::addDefinition(Definition definition, std::vector<Definition>& definitions) {
  for (Definition& existing : definitions) {
    if (existing.name != definition.name) continue;
    // The empty newcomer is dropped only when the name already exists; a first empty definition is
    // still appended below.
    if (set_.isEmpty(definition.nodes)) return true;
    if (!set_.isEmpty(existing.nodes)) {
      return fail(definition.offset, "multiple definition of template \"" + definition.name + "\"");
    }
    // An empty earlier definition is replaced where it stands, keeping its place in the list.
    existing = std::move(definition);
    return true;
  }
  definitions.push_back(std::move(definition));
  return true;
}

// Each pass emits the text up to the next "{{", trimmed as the markers ask, then lexes one action
// and acts on its first word. The file's body is added last, after every define and block has been
// closed.
std::string TemplateSet::Parser::run(std::vector<Definition>& definitions) {
  body_.name = set_.sources_[source_].name;
  body_.offset = 0;
  size_t pos = 0;
  bool trimBefore = false;  // the previous action ended with "-}}"
  for (;;) {
    size_t open = text_.find("{{", pos);
    size_t textEnd = open == std::string_view::npos ? text_.size() : open;
    size_t textBegin = pos;
    if (trimBefore) {
      while (textBegin < textEnd && isSpace(text_[textBegin])) ++textBegin;
    }
    bool trimMarker = open != std::string_view::npos && open + 3 < text_.size() && text_[open + 2] == '-' &&
                      isSpace(text_[open + 3]);
    if (trimMarker) {
      while (textEnd > textBegin && isSpace(text_[textEnd - 1])) --textEnd;
    }
    addText(textBegin, textEnd);
    if (open == std::string_view::npos) break;

    // Skips the delimiter and, if present, the "- " of the trim marker.
    pos = open + (trimMarker ? 4 : 2);
    std::vector<Token> tokens;
    // Reset before lexing, since lexAction only ever sets it to true.
    trimBefore = false;
    if (!lexAction(pos, tokens, trimBefore)) return error_;
    if (tokens.empty()) {
      // A comment; but "{{}}" is an action with nothing in it.
      if (text_.compare(open + (trimMarker ? 4 : 2), 2, "/*") != 0) {
        fail(open, "missing value for command");
        return error_;
      }
      continue;
    }

    const std::string& word = tokens[0].value;
    // The second word must be a non-empty string, so {{template ""}} is reported as malformed.
    const bool named = tokens.size() >= 2 && tokens[1].kind == TokenKind::String && !tokens[1].value.empty();
    // Exactly three words, the third a lone dot, as in {{block "x" .}}.
    const bool dotAfterName = tokens.size() == 3 && tokens[2].kind == TokenKind::Dot;
    if (tokens[0].kind != TokenKind::Identifier) {
      fail(open, "unexpected \"" + word + "\" in action");
      return error_;
    }
    // Only a bare {{end}} closes a definition; {{end "x"}} falls through to the malformed error.
    if (word == "end" && tokens.size() == 1) {
      if (open_.empty()) {
        fail(open, "unexpected {{end}}");
        return error_;
      }
      // A closed definition goes to this file's list; for a block, the enclosing nodes keep only
      // the include added when the block opened.
      Definition done = std::move(open_.back());
      open_.pop_back();
      if (!addDefinition(std::move(done), definitions)) return error_;
    } else if (word == "define" && named && tokens.size() == 2) {
      // define is allowed at top level only, while block is accepted anywhere, including inside
      // defines and other blocks.
      if (!open_.empty()) {
        fail(open, "unexpected {{define}} inside \"" + open_.back().name + "\"");
        return error_;
      }
      open_.push_back(Definition{tokens[1].value, {}, static_cast<uint32_t>(open)});
    } else if (word == "template" && named && (tokens.size() == 2 || dotAfterName)) {
      // The trailing dot is accepted and ignored, so both forms produce the same node.
      addInclude(open, tokens[1].value);
    } else if (word == "block" && named && dotAfterName) {
      // The include comes first, so the block renders where it stands. A later file's non-empty
      // definition of the same name replaces what this include runs.
      addInclude(open, tokens[1].value);
      open_.push_back(Definition{tokens[1].value, {}, static_cast<uint32_t>(open)});
    } else if (word == "define" || word == "template" || word == "block" || word == "end") {
      fail(open, "malformed {{" + word + "}}");
      return error_;
    } else {
      // Any other leading word, such as if or range, is reported as an undefined function.
      fail(open, "function \"" + word + "\" not defined");
      return error_;
    }
  }
  if (!open_.empty()) {
    // The error line is that of the unclosed action's opening "{{".
    fail(open_.back().offset, "unexpected EOF: \"" + open_.back().name + "\" has no {{end}}");
    return error_;
  }
  if (!addDefinition(std::move(body_), definitions)) return error_;
  return "";
}

// Stops at the first file that cannot be read. Paths with the same base name give the same
// template name, so the later file's non-empty text replaces the earlier one.
TemplateSet TemplateSet::parseFiles(const std::vector<std::string>& paths) {
  std::vector<Source> sources;
  sources.reserve(paths.size());
  for (const std::string& path : paths) {
    Source source{baseName(path), {}};
    std::string error;
    if (!readWholeFile(path, source.text, error)) {
      TemplateSet failed;
      failed.error_ = "template: " + error;
      return failed;
    }
    sources.push_back(std::move(source));
  }
  return parse(std::move(sources));
}

TemplateSet TemplateSet::parse(std::vector<Source> sources) {
  TemplateSet set;
  set.sources_ = std::move(sources);
  if (set.sources_.empty()) {
    set.error_ = "template: no files named";
    return set;
  }
  for (uint32_t i = 0; i < set.sources_.size(); ++i) {
    // Offsets and lengths are stored as uint32_t, so texts of 2^32-1 bytes or more are rejected
    // before parsing.
    if (set.sources_[i].text.size() >= std::numeric_limits<uint32_t>::max()) {
      set.error_ = "template: " + set.sources_[i].name + ": file too large";
      return set;
    }
    std::vector<Parser::Definition> definitions;
    std::string error = Parser(set, i).run(definitions);
    if (!error.empty()) {
      set.error_ = std::move(error);
      return set;
    }
    // Across files a later definition replaces an earlier one, unless it is empty.
    for (Parser::Definition& definition : definitions) {
      // New names are appended in the order first seen. For files base.html and then page.html, a
      // {{define "content"}} in page.html replaces base.html's {{block "content" .}} default.
      int index = set.find(definition.name);
      if (index < 0) {
        set.templates_.push_back(Template{std::move(definition.name), std::move(definition.nodes)});
      } else if (!set.isEmpty(definition.nodes)) {
        set.templates_[index].nodes = std::move(definition.nodes);
      }
    }
  }
  // Every include must name a template of the set; resolve them once, here.
  for (Template& tmpl : set.templates_) {
    for (Node& node : tmpl.nodes) {
      if (!node.include) continue;
      node.target = set.find(node.name);
      if (node.target < 0) {
        set.error_ = "template: " + set.sources_[node.source].name + ":" + set.lineOf(node.source, node.begin) +
                     ": no such template \"" + node.name + "\"";
        return set;
      }
    }
  }
  // This may be a definition from a later file that replaced the first file's own body.
  set.first_ = set.find(set.sources_[0].name);
  return set;
}

int TemplateSet::find(std::string_view name) const {
  // A page has a handful of templates: a linear scan beats hashing here.
  for (size_t i = 0; i < templates_.size(); ++i) {
    if (templates_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// White space only, as a file that holds nothing but definitions leaves its own template.
bool TemplateSet::isEmpty(const std::vector<Node>& nodes) const {
  for (const Node& node : nodes) {
    if (node.include) return false;
    std::string_view text = std::string_view(sources_[node.source].text).substr(node.begin, node.length);
    for (char c : text) {
      if (!isSpace(c)) return false;
    }
  }
  return true;
}

std::string TemplateSet::lineOf(uint32_t source, uint32_t offset) const {
  std::string_view text = sources_[source].text;
  size_t line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
  }
  return std::to_string(line);
}

// A set that failed to parse returns its parse error; out is appended to, never cleared.
std::string TemplateSet::execute(std::string& out) const {
  if (!ok()) return error_;
  if (first_ < 0) return "template: no template to execute";
  std::string error;
  executeTemplate(first_, 0, out, error);
  return error;
}

std::string TemplateSet::execute(std::string_view name, std::string& out) const {
  if (!ok()) return error_;
  int index = find(name);
  if (index < 0) return "template: no template \"" + std::string(name) + "\"";
  std::string error;
  executeTemplate(index, 0, out, error);
  return error;
}

// The top template runs at depth 0. A self-including {{define "a"}}x{{template "a"}}{{end}}
// appends "x" 1000 times, once at each depth from 0 to 999, then fails at depth 1000 with that
// output kept.
bool TemplateSet::executeTemplate(int index, int depth, std::string& out, std::string& error) const {
  const Template& tmpl = templates_[index];
  if (depth >= kMaxDepth) {
    error = "template: " + tmpl.name + ": exceeded maximum template depth (" + std::to_string(kMaxDepth) + ")";
    return false;
  }
  for (const Node& node : tmpl.nodes) {
    if (!node.include) {
      // A text node is copied from its source text by offset and length.
      out.append(sources_[node.source].text, node.begin, node.length);
    } else if (!executeTemplate(node.target, depth + 1, out, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace http
