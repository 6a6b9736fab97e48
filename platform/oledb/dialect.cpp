#include "platform/oledb/dialect.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/win/text.h"

namespace Oledb::Dialect {
namespace {

// ---------------------------------------------------------------------------
// Tokens
//
// Every rewrite works on tokens that point into the original text, so that the
// output repeats the caller's text byte for byte wherever it is not changed.
// Blanks and comments are not tokens.

enum class Kind { Word, QuotedName, String, Number, Param, Blob, Punct };

constexpr size_t npos = std::string_view::npos;

struct Token {
  Kind kind;
  size_t pos;
  std::string_view text;
  size_t match = npos;  // for a parenthesis: the index of its partner
  size_t End() const { return pos + text.size(); }
};

using Tokens = std::vector<Token>;

// The blanks of SQLite's tokenizer; a vertical tab is not one of them.
bool IsAsciiSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsIdentStart(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}
bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || IsDigit(c) || c == '$'; }

// Splits sql into tokens. Fails on an unterminated string, quoted name or
// comment: such a text does not mean what its tokens seem to say, and no
// rewrite of it is safe.
std::optional<Tokens> Tokenize(std::string_view s) {
  Tokens out;
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (IsAsciiSpace(c)) {
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      const size_t eol = s.find('\n', i);
      i = eol == npos ? n : eol + 1;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      const size_t close = s.find("*/", i + 2);
      if (close == npos) return std::nullopt;
      i = close + 2;
      continue;
    }
    const size_t begin = i;
    Kind kind = Kind::Punct;
    if (c == '\'' || c == '"' || c == '`' ||
        ((c == 'x' || c == 'X') && i + 1 < n && s[i + 1] == '\'')) {
      kind = c == '\'' ? Kind::String : (c == '"' || c == '`') ? Kind::QuotedName : Kind::Blob;
      if (kind == Kind::Blob) ++i;
      const char quote = s[i++];
      for (;;) {
        if (i >= n) return std::nullopt;
        if (s[i] == quote) {
          if (i + 1 < n && s[i + 1] == quote && kind != Kind::Blob) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
    } else if (c == '[') {
      const size_t close = s.find(']', i + 1);
      if (close == npos) return std::nullopt;
      i = close + 1;
      kind = Kind::QuotedName;
    } else if (IsIdentStart(c)) {
      while (i < n && IsIdentChar(s[i])) ++i;
      kind = Kind::Word;
    } else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(s[i + 1]))) {
      kind = Kind::Number;
      if (c == '0' && i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
        while (i < n && IsIdentChar(s[i])) ++i;
      } else {
        while (i < n && IsDigit(s[i])) ++i;
        if (i < n && s[i] == '.') {
          ++i;
          while (i < n && IsDigit(s[i])) ++i;
        }
        if (i < n && (s[i] == 'e' || s[i] == 'E')) {
          ++i;
          if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
          while (i < n && IsDigit(s[i])) ++i;
        }
      }
    } else if (c == '?') {
      ++i;
      while (i < n && IsDigit(s[i])) ++i;
      kind = Kind::Param;
    } else if ((c == ':' || c == '@' || c == '$') && i + 1 < n && IsIdentChar(s[i + 1])) {
      ++i;
      while (i < n && IsIdentChar(s[i])) ++i;
      kind = Kind::Param;
    } else {
      static constexpr std::string_view kTwo[] = {
          "<=", ">=", "<>", "!=", "==", "||", "<<", ">>", "->"};
      i += 1;
      for (std::string_view op : kTwo)
        if (s.substr(begin, 2) == op) i = begin + 2;
    }
    out.push_back({kind, begin, s.substr(begin, i - begin)});
  }
  // Pair the parentheses once, so that skipping a group costs nothing.
  std::vector<size_t> open;
  for (size_t k = 0; k < out.size(); ++k) {
    if (out[k].kind != Kind::Punct) continue;
    if (out[k].text == "(") {
      open.push_back(k);
    } else if (out[k].text == ")" && !open.empty()) {
      out[k].match = open.back();
      out[open.back()].match = k;
      open.pop_back();
    }
  }
  return out;
}

// Names compare as SQLite compares them: ignoring the case of A-Z only.
using Win::EqualNoCaseAscii;
using Win::FoldAscii;

bool IsWord(const Token& t, std::string_view word) {
  return t.kind == Kind::Word && EqualNoCaseAscii(t.text, word);
}
bool IsPunct(const Token& t, std::string_view p) { return t.kind == Kind::Punct && t.text == p; }
bool IsName(const Token& t) { return t.kind == Kind::Word || t.kind == Kind::QuotedName; }

bool IsAnyWord(const Token& t, std::initializer_list<std::string_view> words) {
  if (t.kind != Kind::Word) return false;
  for (std::string_view w : words)
    if (EqualNoCaseAscii(t.text, w)) return true;
  return false;
}

// The name that a word or a quoted name stands for.
std::string NameOf(const Token& t) {
  if (t.kind != Kind::QuotedName) return std::string(t.text);
  const std::string_view body = t.text.substr(1, t.text.size() - 2);
  if (t.text.front() == '[') return std::string(body);
  std::string out;
  const char quote = t.text.front();
  for (size_t i = 0; i < body.size(); ++i) {
    out += body[i];
    if (body[i] == quote) ++i;  // a doubled quote stands for one
  }
  return out;
}

std::string Quote(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// The original text of the tokens t[b, e), comments between them included.
std::string_view TextOf(std::string_view sql, const Tokens& t, size_t b, size_t e) {
  return sql.substr(t[b].pos, t[e - 1].End() - t[b].pos);
}

// True when nothing but an optional ';' follows t[i - 1].
bool OnlyTerminatorFrom(const Tokens& t, size_t i) {
  return i == t.size() || (i + 1 == t.size() && IsPunct(t[i], ";"));
}

struct Edit {
  size_t pos;
  size_t len;
  std::string text;
};

std::string ApplyEdits(std::string_view s, std::vector<Edit> edits) {
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.pos < b.pos; });
  std::string out;
  out.reserve(s.size() + 16 * edits.size());
  size_t at = 0;
  for (const Edit& e : edits) {
    out.append(s.substr(at, e.pos - at));
    out += e.text;
    at = e.pos + e.len;
  }
  out.append(s.substr(at));
  return out;
}

// ---------------------------------------------------------------------------
// Column definitions

// Words that end a column's type and begin its constraints.
bool StartsColumnConstraint(const Token& t) {
  return IsAnyWord(t, {"CONSTRAINT", "PRIMARY", "NOT", "NULL", "UNIQUE", "CHECK", "DEFAULT",
                       "COLLATE", "REFERENCES", "GENERATED", "AS"});
}

bool StartsTableConstraint(const Token& t) {
  return IsAnyWord(t, {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"});
}

// SQLite's affinity rule: a type naming INT is an integer type even when it
// also names CHAR ("CHARINT"); otherwise CHAR, CLOB or TEXT give text.
bool HasTextAffinity(const std::string& upperType) {
  if (upperType.find("INT") != npos) return false;
  return upperType.find("CHAR") != npos || upperType.find("CLOB") != npos ||
         upperType.find("TEXT") != npos;
}

// The edits that one column definition t[b, e) needs.
void ColumnEdits(const Tokens& t, size_t b, size_t e, std::vector<Edit>& edits) {
  if (b >= e || !IsName(t[b])) return;
  size_t i = b + 1;
  std::string type;
  while (i < e && t[i].kind == Kind::Word && !StartsColumnConstraint(t[i])) {
    if (!type.empty()) type += ' ';
    for (char c : t[i].text) type += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    ++i;
  }
  if (type.empty()) return;
  if (i < e && IsPunct(t[i], "(")) {
    const size_t close = t[i].match;
    if (close == npos || close >= e) return;
    i = close + 1;
  }
  const size_t typeBegin = t[b + 1].pos;
  const size_t typeEnd = t[i - 1].End();
  if (type == "IMAGE" || type == "LONG RAW") {
    edits.push_back({typeBegin, typeEnd - typeBegin, "BLOB"});
    return;
  }
  if (!HasTextAffinity(type)) return;
  int depth = 0;
  for (size_t j = i; j < e; ++j) {
    if (IsPunct(t[j], "("))
      ++depth;
    else if (IsPunct(t[j], ")"))
      --depth;
    else if (depth == 0 && IsWord(t[j], "COLLATE"))
      return;  // the author chose a collation
  }
  edits.push_back({typeEnd, 0, " COLLATE NOCASE"});
}

// A CREATE TABLE text cut into the elements of its column list.
struct TableText {
  size_t open = 0;   // token of the column list's '('
  size_t close = 0;  // token of its ')'
  struct Element {
    size_t b, e;  // tokens [b, e)
    bool constraint;
  };
  std::vector<Element> elements;
};

std::optional<TableText> ParseCreateTable(const Tokens& t) {
  size_t i = 0;
  auto word = [&](std::string_view w) {
    if (i < t.size() && IsWord(t[i], w)) {
      ++i;
      return true;
    }
    return false;
  };
  if (!word("CREATE")) return std::nullopt;
  if (!word("TEMP")) word("TEMPORARY");
  if (!word("TABLE")) return std::nullopt;
  if (i + 2 < t.size() && IsWord(t[i], "IF") && IsWord(t[i + 1], "NOT") &&
      IsWord(t[i + 2], "EXISTS"))
    i += 3;
  if (i >= t.size() || !IsName(t[i])) return std::nullopt;
  ++i;
  if (i + 1 < t.size() && IsPunct(t[i], ".") && IsName(t[i + 1])) i += 2;
  if (i >= t.size() || !IsPunct(t[i], "(")) return std::nullopt;  // CREATE TABLE ... AS SELECT
  TableText out;
  out.open = i;
  out.close = t[i].match;
  if (out.close == npos) return std::nullopt;
  int depth = 0;
  size_t start = i + 1;
  for (size_t j = i + 1; j <= out.close; ++j) {
    if (j == out.close || (depth == 0 && IsPunct(t[j], ","))) {
      if (start < j) out.elements.push_back({start, j, StartsTableConstraint(t[start])});
      start = j + 1;
    } else if (IsPunct(t[j], "(")) {
      ++depth;
    } else if (IsPunct(t[j], ")")) {
      --depth;
    }
  }
  return out;
}

std::optional<std::string> RewriteCreateTable(std::string_view sql, const Tokens& t) {
  const std::optional<TableText> table = ParseCreateTable(t);
  if (!table) return std::nullopt;
  std::vector<Edit> edits;
  for (const TableText::Element& el : table->elements)
    if (!el.constraint) ColumnEdits(t, el.b, el.e, edits);
  if (edits.empty()) return std::nullopt;
  return ApplyEdits(sql, std::move(edits));
}

// Position after "ALTER TABLE [schema.]name", or npos.
size_t SkipAlterTable(const Tokens& t) {
  if (t.size() < 3 || !IsWord(t[0], "ALTER") || !IsWord(t[1], "TABLE") || !IsName(t[2]))
    return npos;
  size_t i = 3;
  if (i + 1 < t.size() && IsPunct(t[i], ".") && IsName(t[i + 1])) i += 2;
  return i;
}

std::optional<std::string> RewriteAddColumn(std::string_view sql, const Tokens& t) {
  size_t i = SkipAlterTable(t);
  if (i == npos || i >= t.size() || !IsWord(t[i], "ADD")) return std::nullopt;
  ++i;
  if (i < t.size() && IsWord(t[i], "COLUMN")) ++i;
  if (i >= t.size() || StartsTableConstraint(t[i])) return std::nullopt;
  size_t e = t.size();
  if (IsPunct(t[e - 1], ";")) --e;
  std::vector<Edit> edits;
  ColumnEdits(t, i, e, edits);
  if (edits.empty()) return std::nullopt;
  return ApplyEdits(sql, std::move(edits));
}

// ---------------------------------------------------------------------------
// Joins
//
// A RIGHT JOIN B ON c returns the rows of B LEFT JOIN A ON c. When A is one
// table and B a parenthesised join, "A RIGHT JOIN (B) ON c" is therefore
// "B LEFT JOIN A ON c", and since joins associate to the left, the
// parentheses around a left-deep B can go. Applied from the inside out, a nest
// of RIGHT JOINs becomes one chain of LEFT JOINs with the innermost table
// first. Only the order of the tables in the FROM clause changes; the select
// list, which names each table's columns, keeps the order of the result's
// columns.

enum class Op { Inner, Left, Right };

struct JoinExpr;

struct Source {
  bool group = false;
  size_t b = 0, e = 0;              // a table reference: its tokens, name and alias
  std::string ref;                  // the folded name by which conditions refer to it
  bool aliased = false;             // a table reference with an alias
  std::unique_ptr<JoinExpr> inner;  // a parenthesised join
};

struct Step {
  Op op = Op::Inner;
  Source src;
  size_t onB = 0, onE = 0;  // tokens of its ON condition
};

struct JoinExpr {
  Source first;
  std::vector<Step> steps;
};

bool IsClauseWord(const Token& t) {
  return IsAnyWord(
      t, {"WHERE", "GROUP", "HAVING", "WINDOW", "ORDER", "LIMIT", "UNION", "INTERSECT", "EXCEPT"});
}

bool IsJoinWord(const Token& t) {
  return IsAnyWord(t, {"JOIN", "INNER", "LEFT", "RIGHT", "CROSS", "NATURAL", "FULL", "OUTER"});
}

// Words that cannot be a table's alias where one could follow its name.
bool EndsTableReference(const Token& t) {
  return IsClauseWord(t) || IsJoinWord(t) || IsAnyWord(t, {"ON", "USING", "INDEXED", "NOT", "AS"});
}

// Parses the join expression of a FROM clause. Every form outside the small
// grammar below (comma joins, NATURAL, USING, CROSS, FULL, subqueries, table
// functions, INDEXED BY) makes it fail, and the statement is left as written.
//   expr   := source { op source ON cond }
//   source := [schema .] table [[AS] alias] | ( expr )
//   op     := [INNER] JOIN | LEFT [OUTER] JOIN | RIGHT [OUTER] JOIN
class FromParser {
 public:
  FromParser(const Tokens& t, size_t at) : t_(t), i_(at) {}

  std::unique_ptr<JoinExpr> ParseExpr(int depth) {
    if (depth > kMaxDepth) return nullptr;
    auto expr = std::make_unique<JoinExpr>();
    if (!ParseSource(expr->first, depth)) return nullptr;
    while (i_ < t_.size() && (IsJoinWord(t_[i_]) || IsPunct(t_[i_], ","))) {
      Step step;
      if (!ParseOp(step.op)) return nullptr;
      if (!ParseSource(step.src, depth)) return nullptr;
      if (i_ >= t_.size() || !IsWord(t_[i_], "ON")) return nullptr;
      step.onB = ++i_;
      int nest = 0;
      for (; i_ < t_.size(); ++i_) {
        const Token& tok = t_[i_];
        if (IsPunct(tok, "(")) {
          ++nest;
        } else if (IsPunct(tok, ")")) {
          if (nest-- == 0) break;
        } else if (nest == 0 && (IsJoinWord(tok) || IsClauseWord(tok) || IsPunct(tok, ",") ||
                                 IsPunct(tok, ";"))) {
          break;
        }
      }
      step.onE = i_;
      if (step.onB == step.onE) return nullptr;
      rewritable_ = rewritable_ || step.op == Op::Right;
      expr->steps.push_back(std::move(step));
    }
    return expr;
  }

  size_t Position() const { return i_; }
  // True when the expression holds something that the rewrite removes.
  bool Rewritable() const { return rewritable_; }

 private:
  static constexpr int kMaxDepth = 64;

  bool ParseOp(Op& op) {
    if (IsWord(t_[i_], "JOIN")) {
      op = Op::Inner;
      ++i_;
      return true;
    }
    if (IsWord(t_[i_], "INNER"))
      op = Op::Inner;
    else if (IsWord(t_[i_], "LEFT"))
      op = Op::Left;
    else if (IsWord(t_[i_], "RIGHT"))
      op = Op::Right;
    else
      return false;
    ++i_;
    if (op != Op::Inner && i_ < t_.size() && IsWord(t_[i_], "OUTER")) ++i_;
    if (i_ >= t_.size() || !IsWord(t_[i_], "JOIN")) return false;
    ++i_;
    return true;
  }

  bool ParseSource(Source& src, int depth) {
    if (i_ >= t_.size()) return false;
    if (IsPunct(t_[i_], "(")) {
      ++i_;
      if (i_ >= t_.size() || IsAnyWord(t_[i_], {"SELECT", "VALUES", "WITH"})) return false;
      src.group = true;
      src.inner = ParseExpr(depth + 1);
      if (!src.inner || i_ >= t_.size() || !IsPunct(t_[i_], ")")) return false;
      // SQLite takes "(A x)" for plain "A": one table in parentheses loses its
      // alias, so that conditions name it "A". Without the parentheses "x"
      // would hide "A", and texts that ran would fail. Such a group is left
      // as written.
      if (src.inner->steps.empty() && src.inner->first.aliased) return false;
      ++i_;
      rewritable_ = true;
      // A parenthesised join carries no alias.
      return i_ >= t_.size() || !(IsName(t_[i_]) && !EndsTableReference(t_[i_]));
    }
    if (!IsName(t_[i_]) || EndsTableReference(t_[i_])) return false;
    src.b = i_;
    src.ref = FoldAscii(NameOf(t_[i_++]));
    if (i_ + 1 < t_.size() && IsPunct(t_[i_], ".") && IsName(t_[i_ + 1])) {
      src.ref = FoldAscii(NameOf(t_[i_ + 1]));
      i_ += 2;
    }
    if (i_ < t_.size() && IsPunct(t_[i_], "(")) return false;  // a table-valued function
    if (i_ < t_.size() && IsWord(t_[i_], "AS")) {
      if (++i_ >= t_.size() || !IsName(t_[i_])) return false;
      src.ref = FoldAscii(NameOf(t_[i_++]));
      src.aliased = true;
    } else if (i_ < t_.size() && IsName(t_[i_]) && !EndsTableReference(t_[i_])) {
      src.ref = FoldAscii(NameOf(t_[i_++]));
      src.aliased = true;
    }
    if (i_ < t_.size() && IsAnyWord(t_[i_], {"INDEXED", "NOT"})) return false;
    src.e = i_;
    return true;
  }

  const Tokens& t_;
  size_t i_;
  bool rewritable_ = false;
};

// One table of a left-deep chain and the join that brings it in.
struct Link {
  Op op;
  size_t b, e;
  std::string ref;
  size_t onB, onE;
};

struct Chain {
  size_t b = 0, e = 0;  // the first table
  std::string ref;
  std::vector<Link> links;
};

// Whether every ON condition of the flattened group `g` is made of columns
// of its own tables ("T.c"), literals, parameters, comparisons and AND, OR,
// NOT, IS, NULL. Inside its parentheses a condition sees only the group's
// tables: one that names another table fails as written, and would run once
// the parentheses are gone. Other shapes (unqualified names, functions,
// subqueries) are left as written too, since which table a name means is not
// told here.
bool ConditionsStayInside(const Tokens& t, const Chain& g) {
  std::set<std::string> refs{g.ref};
  for (const Link& l : g.links) refs.insert(l.ref);
  for (const Link& l : g.links) {
    for (size_t i = l.onB; i < l.onE; ++i) {
      if (!IsName(t[i])) continue;
      if (i + 2 < l.onE && IsPunct(t[i + 1], ".") && IsName(t[i + 2])) {
        if (!refs.count(FoldAscii(NameOf(t[i])))) return false;
        i += 2;
      } else if (!IsAnyWord(t[i], {"AND", "OR", "NOT", "IS", "NULL"})) {
        return false;
      }
    }
  }
  return true;
}

bool Flatten(const Tokens& t, const JoinExpr& x, Chain& out) {
  if (x.first.group) {
    if (!Flatten(t, *x.first.inner, out) || !ConditionsStayInside(t, out)) return false;
  } else {
    out = Chain{x.first.b, x.first.e, x.first.ref, {}};
  }
  for (const Step& s : x.steps) {
    if (s.op != Op::Right) {
      // "X LEFT JOIN (B JOIN C ...)" regroups only under conditions on the
      // ON clauses; it is not needed, so it is not attempted.
      if (s.src.group) return false;
      out.links.push_back({s.op, s.src.b, s.src.e, s.src.ref, s.onB, s.onE});
      continue;
    }
    // Swapping the sides needs a single table on the left: "(A JOIN B) RIGHT
    // JOIN C" would put a join on the right of a LEFT JOIN.
    if (!out.links.empty()) return false;
    Chain right;
    if (s.src.group) {
      if (!Flatten(t, *s.src.inner, right) || !ConditionsStayInside(t, right)) return false;
    } else {
      right = Chain{s.src.b, s.src.e, s.src.ref, {}};
    }
    right.links.push_back({Op::Left, out.b, out.e, out.ref, s.onB, s.onE});
    out = std::move(right);
  }
  return true;
}

// The tables of `refs` whose null-extended rows make the condition t[b, e)
// false or NULL. The condition is cut at its top-level ANDs; each conjunct of
// the form "T.c <cmp> operand" or "operand <cmp> T.c" (operand a parameter, a
// literal or another "U.c") names its tables. Any other shape names none, and
// a top-level OR, BETWEEN or CASE makes the whole condition name none.
std::set<std::string> NullRejected(const Tokens& t, size_t b, size_t e,
                                   const std::set<std::string>& refs) {
  std::set<std::string> out;
  std::vector<std::pair<size_t, size_t>> parts;
  int depth = 0;
  size_t start = b;
  for (size_t i = b; i < e; ++i) {
    if (IsPunct(t[i], "(")) {
      ++depth;
    } else if (IsPunct(t[i], ")")) {
      --depth;
    } else if (depth == 0) {
      if (IsAnyWord(t[i], {"OR", "BETWEEN", "CASE"})) return {};
      if (IsWord(t[i], "AND")) {
        parts.emplace_back(start, i);
        start = i + 1;
      }
    }
  }
  parts.emplace_back(start, e);

  for (auto [pb, pe] : parts) {
    while (pe - pb >= 2 && IsPunct(t[pb], "(") && t[pb].match == pe - 1) {
      ++pb;
      --pe;
    }
    // A "T.c" at t[i]: the folded table name, or empty.
    auto column = [&](size_t i, size_t end) -> std::string {
      if (i + 3 > end || !IsName(t[i]) || !IsPunct(t[i + 1], ".") || !IsName(t[i + 2])) return {};
      std::string ref = FoldAscii(NameOf(t[i]));
      return refs.count(ref) ? ref : std::string();
    };
    auto isValue = [&](size_t i) {
      return t[i].kind == Kind::Param || t[i].kind == Kind::String || t[i].kind == Kind::Number ||
             t[i].kind == Kind::Blob;
    };
    auto isCompare = [&](size_t i) {
      static constexpr std::string_view kOps[] = {"=", "==", "<", ">", "<=", ">=", "<>", "!="};
      for (std::string_view op : kOps)
        if (IsPunct(t[i], op)) return true;
      return false;
    };
    const size_t len = pe - pb;
    if (len == 5) {  // T.c = ?   or   ? = T.c
      if (isCompare(pb + 3) && isValue(pb + 4)) {
        if (std::string r = column(pb, pb + 3); !r.empty()) out.insert(r);
      } else if (isValue(pb) && isCompare(pb + 1)) {
        if (std::string r = column(pb + 2, pe); !r.empty()) out.insert(r);
      }
    } else if (len == 7 && isCompare(pb + 3)) {  // T.c = U.c
      std::string l = column(pb, pb + 3), r = column(pb + 4, pe);
      if (!l.empty() && !r.empty()) {
        out.insert(l);
        out.insert(r);
      }
    }
  }
  return out;
}

// Turns the LEFT JOINs of tables that every row of the result must hold into
// INNER JOINs. A table must be real when the WHERE clause rejects its
// null-extended rows, when it comes in by an INNER JOIN, or when the ON
// condition of a table that must be real rejects them (that ON condition was
// true for every row). Dropping rows that the WHERE clause drops anyway leaves
// the result as it was, and lets the planner start at the filtered table.
void StrengthenJoins(const Tokens& t, Chain& chain, size_t whereB, size_t whereE) {
  std::set<std::string> refs{chain.ref};
  for (const Link& l : chain.links) refs.insert(l.ref);
  std::set<std::string> real = NullRejected(t, whereB, whereE, refs);
  std::vector<std::set<std::string>> onRejects;
  for (const Link& l : chain.links) onRejects.push_back(NullRejected(t, l.onB, l.onE, refs));
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t k = 0; k < chain.links.size(); ++k) {
      Link& l = chain.links[k];
      if (l.op == Op::Left && !real.count(l.ref)) continue;
      if (l.op == Op::Left) {
        l.op = Op::Inner;
        changed = true;
      }
      for (const std::string& r : onRejects[k]) changed = real.insert(r).second || changed;
    }
  }
}

std::optional<std::string> RewriteJoins(std::string_view sql, const Tokens& t) {
  // SELECT <list> FROM <joins> [WHERE ...] [GROUP BY ...] [ORDER BY ...] ...
  int depth = 0;
  size_t from = npos;
  for (size_t i = 1; i < t.size() && from == npos; ++i) {
    if (IsPunct(t[i], "(")) {
      ++depth;
    } else if (IsPunct(t[i], ")")) {
      --depth;
    } else if (depth == 0) {
      if (IsWord(t[i], "FROM")) from = i;
      // A bare "*" lists the columns in FROM-clause order, which changes.
      else if (IsPunct(t[i], "*") && !IsPunct(t[i - 1], "."))
        return std::nullopt;
    }
  }
  if (from == npos) return std::nullopt;

  FromParser parser(t, from + 1);
  const std::unique_ptr<JoinExpr> expr = parser.ParseExpr(0);
  if (!expr || !parser.Rewritable()) return std::nullopt;
  const size_t fromEnd = parser.Position();
  if (fromEnd < t.size() && !IsClauseWord(t[fromEnd]) && !IsPunct(t[fromEnd], ";"))
    return std::nullopt;

  // The rest must be one plain SELECT: no compound, nothing after a ';'.
  size_t whereB = npos, whereE = npos;
  depth = 0;
  for (size_t i = fromEnd; i < t.size(); ++i) {
    if (IsPunct(t[i], "(")) {
      ++depth;
    } else if (IsPunct(t[i], ")")) {
      --depth;
    } else if (depth == 0) {
      if (IsAnyWord(t[i], {"UNION", "INTERSECT", "EXCEPT"})) return std::nullopt;
      if (IsPunct(t[i], ";") && !OnlyTerminatorFrom(t, i)) return std::nullopt;
      if (whereB != npos && whereE == npos && (IsClauseWord(t[i]) || IsPunct(t[i], ";")))
        whereE = i;
      if (IsWord(t[i], "WHERE")) whereB = i + 1;
    }
  }
  if (whereB == npos)
    whereB = whereE = 0;
  else if (whereE == npos)
    whereE = t.size();

  Chain chain;
  if (!Flatten(t, *expr, chain)) return std::nullopt;
  std::set<std::string> seen{chain.ref};
  for (const Link& l : chain.links)
    if (!seen.insert(l.ref).second)
      return std::nullopt;  // ambiguous names: the engine's error, not ours
  StrengthenJoins(t, chain, whereB, whereE);

  std::string out(sql.substr(0, t[from].End()));
  out += ' ';
  out += TextOf(sql, t, chain.b, chain.e);
  for (const Link& l : chain.links) {
    out += l.op == Op::Inner ? " INNER JOIN " : " LEFT JOIN ";
    out += TextOf(sql, t, l.b, l.e);
    out += " ON ";
    out += TextOf(sql, t, l.onB, l.onE);
  }
  const std::string_view tail = sql.substr(t[fromEnd - 1].End());
  if (!tail.empty() && (IsIdentChar(tail.front()) || tail.front() == '"' || tail.front() == '['))
    out += ' ';
  out += tail;
  return out;
}

// ---------------------------------------------------------------------------
// ALTER TABLE ... ADD CONSTRAINT

enum class ConstraintKind { PrimaryKey, Unique, ForeignKey };

struct Constraint {
  ConstraintKind kind = ConstraintKind::PrimaryKey;
  std::string name;
  std::vector<std::string> columns;
  std::string parent;
  std::vector<std::string> parentColumns;
  std::string_view text;  // as written, from CONSTRAINT to its last token
};

struct AddConstraint {
  std::string table;
  std::vector<Constraint> items;
};

// ALTER TABLE [main.]t ADD CONSTRAINT c <key> { , CONSTRAINT c <key> } [;]
//   key := PRIMARY KEY (cols) | UNIQUE (cols)
//        | FOREIGN KEY (cols) REFERENCES p (cols) { ON DELETE|UPDATE action }
//   action := CASCADE | RESTRICT | SET NULL | SET DEFAULT | NO ACTION
std::optional<AddConstraint> ParseAddConstraint(std::string_view sql, const Tokens& t,
                                                std::string& why) {
  size_t i = SkipAlterTable(t);
  auto fail = [&](const char* what) -> std::optional<AddConstraint> {
    why = what;
    if (i < t.size()) why += std::string(" near \"") + std::string(t[i].text) + "\"";
    return std::nullopt;
  };
  if (i == npos) {
    i = 0;
    return fail("not an ALTER TABLE statement");
  }
  AddConstraint out;
  out.table = NameOf(t[i - 1]);
  if (i == 5 && !EqualNoCaseAscii(NameOf(t[2]), "main"))
    return fail("constraints are added to tables of the main database only");
  if (i >= t.size() || !IsWord(t[i], "ADD")) return fail("ADD expected");
  ++i;

  auto word = [&](std::string_view w) {
    if (i < t.size() && IsWord(t[i], w)) {
      ++i;
      return true;
    }
    return false;
  };
  auto names = [&](std::vector<std::string>& into) {
    if (i >= t.size() || !IsPunct(t[i], "(")) return false;
    for (++i;; ++i) {
      if (i >= t.size() || !IsName(t[i])) return false;
      into.push_back(NameOf(t[i]));
      if (++i >= t.size()) return false;
      if (IsPunct(t[i], ")")) break;
      if (!IsPunct(t[i], ",")) return false;
    }
    ++i;
    return true;
  };

  for (;;) {
    Constraint c;
    const size_t first = i;
    if (!word("CONSTRAINT")) return fail("CONSTRAINT expected");
    if (i >= t.size() || !IsName(t[i])) return fail("constraint name expected");
    c.name = NameOf(t[i++]);
    if (word("PRIMARY")) {
      if (!word("KEY")) return fail("KEY expected");
      c.kind = ConstraintKind::PrimaryKey;
      if (!names(c.columns)) return fail("column list expected");
    } else if (word("UNIQUE")) {
      c.kind = ConstraintKind::Unique;
      if (!names(c.columns)) return fail("column list expected");
    } else if (word("FOREIGN")) {
      if (!word("KEY")) return fail("KEY expected");
      c.kind = ConstraintKind::ForeignKey;
      if (!names(c.columns)) return fail("column list expected");
      if (!word("REFERENCES")) return fail("REFERENCES expected");
      if (i >= t.size() || !IsName(t[i])) return fail("table name expected");
      c.parent = NameOf(t[i++]);
      if (!names(c.parentColumns)) return fail("referenced column list expected");
      while (word("ON")) {
        if (!word("DELETE") && !word("UPDATE")) return fail("DELETE or UPDATE expected");
        if (word("SET")) {
          if (!word("NULL") && !word("DEFAULT")) return fail("NULL or DEFAULT expected");
        } else if (word("NO")) {
          if (!word("ACTION")) return fail("ACTION expected");
        } else if (!word("CASCADE") && !word("RESTRICT")) {
          return fail("referential action expected");
        }
      }
      if (c.columns.size() != c.parentColumns.size())
        return fail(
            "number of columns in foreign key does not match the number of referenced columns");
    } else {
      return fail("PRIMARY KEY, UNIQUE or FOREIGN KEY expected");
    }
    c.text = TextOf(sql, t, first, i);
    out.items.push_back(std::move(c));
    if (OnlyTerminatorFrom(t, i)) return out;
    if (!IsPunct(t[i], ",")) return fail("syntax error");
    ++i;
  }
}

// --- engine helpers --------------------------------------------------------

class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  int Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    return sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt_, nullptr);
  }
  void Bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
  }
  int Step() { return sqlite3_step(stmt_); }
  std::string Text(int column) const {
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           size_t(sqlite3_column_bytes(stmt_, column)))
             : std::string();
  }
  bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  int Int(int column) const { return sqlite3_column_int(stmt_, column); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// The outcome of one step of the work: a result code and its reason.
struct Failure {
  int rc;
  std::string message;
};
using Result = std::optional<Failure>;  // nullopt: success

Result EngineFailure(sqlite3* db, int rc) { return Failure{rc, sqlite3_errmsg(db)}; }

Result Exec(sqlite3* db, const std::string& sql) {
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? Result() : EngineFailure(db, rc);
}

struct Column {
  std::string name;
  std::string type;
  bool notNull = false;
  int pk = 0;
};

struct Table {
  std::string name;  // as stored
  std::string sql;
  std::vector<Column> columns;

  const Column* Find(const std::string& column) const {
    for (const Column& c : columns)
      if (EqualNoCaseAscii(c.name, column)) return &c;
    return nullptr;
  }
};

Result LoadTable(sqlite3* db, const std::string& wanted, Table& out) {
  Statement q;
  if (int rc = q.Prepare(db,
                         "SELECT name, sql FROM main.sqlite_schema WHERE type = 'table' AND name = "
                         "?1 COLLATE NOCASE");
      rc != SQLITE_OK)
    return EngineFailure(db, rc);
  q.Bind(1, wanted);
  int rc = q.Step();
  if (rc == SQLITE_DONE) return Failure{SQLITE_ERROR, "no such table: " + wanted};
  if (rc != SQLITE_ROW) return EngineFailure(db, rc);
  out.name = q.Text(0);
  out.sql = q.Text(1);
  out.columns.clear();
  Statement cols;
  if (rc =
          cols.Prepare(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1, 'main')");
      rc != SQLITE_OK)
    return EngineFailure(db, rc);
  cols.Bind(1, out.name);
  while ((rc = cols.Step()) == SQLITE_ROW)
    out.columns.push_back({cols.Text(0), cols.Text(1), cols.Int(2) != 0, cols.Int(3)});
  if (rc != SQLITE_DONE) return EngineFailure(db, rc);
  return std::nullopt;
}

Result CheckColumns(const Table& table, const std::vector<std::string>& columns) {
  std::set<std::string> seen;
  for (const std::string& c : columns) {
    if (!table.Find(c)) return Failure{SQLITE_ERROR, "no such column: " + table.name + "." + c};
    if (!seen.insert(FoldAscii(c)).second)
      return Failure{SQLITE_ERROR, "column " + c + " named more than once"};
  }
  return std::nullopt;
}

// Refuses a name that the table already gives a constraint or the database an
// object (table, index, ...): constraint names are unique in the database.
Result CheckNameFree(sqlite3* db, const Table& table, const std::string& name) {
  Statement q;
  if (int rc = q.Prepare(db, "SELECT 1 FROM main.sqlite_schema WHERE name = ?1 COLLATE NOCASE");
      rc != SQLITE_OK)
    return EngineFailure(db, rc);
  q.Bind(1, name);
  const int rc = q.Step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return EngineFailure(db, rc);
  bool used = rc == SQLITE_ROW;
  if (std::optional<Tokens> t = Tokenize(table.sql)) {
    for (size_t i = 0; i + 1 < t->size() && !used; ++i)
      used = IsWord((*t)[i], "CONSTRAINT") && IsName((*t)[i + 1]) &&
             EqualNoCaseAscii(NameOf((*t)[i + 1]), name);
  }
  if (used) return Failure{SQLITE_ERROR, "constraint " + name + " already exists"};
  return std::nullopt;
}

// Replaces the stored CREATE TABLE text of `table` by `sql`. This is the way
// that SQLite documents for changes that leave the stored rows valid as they
// are: the table's pages are not touched, no row is copied, and no trigger or
// foreign-key action fires (dropping and rebuilding a parent would delete its
// children by cascade). The caller checks that the rows meet the new text.
Result ReplaceTableText(sqlite3* db, const Table& table, const std::string& sql) {
  int defensive = 0;
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
  int writable = 0;
  int version = 0;
  {
    Statement q;
    if (int rc = q.Prepare(db, "PRAGMA writable_schema"); rc != SQLITE_OK)
      return EngineFailure(db, rc);
    if (q.Step() == SQLITE_ROW) writable = q.Int(0);
    if (int rc = q.Prepare(db, "PRAGMA main.schema_version"); rc != SQLITE_OK)
      return EngineFailure(db, rc);
    if (int rc = q.Step(); rc != SQLITE_ROW) return EngineFailure(db, rc);
    version = q.Int(0);
  }
  if (defensive) sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);

  Result result = Exec(db, "PRAGMA writable_schema = ON");
  if (!result) {
    Statement update;
    if (int rc = update.Prepare(
            db, "UPDATE main.sqlite_schema SET sql = ?1 WHERE type = 'table' AND name = ?2");
        rc != SQLITE_OK) {
      result = EngineFailure(db, rc);
    } else {
      update.Bind(1, sql);
      update.Bind(2, table.name);
      if (int rc = update.Step(); rc != SQLITE_DONE)
        result = EngineFailure(db, rc);
      else if (sqlite3_changes(db) != 1)
        result = Failure{SQLITE_ERROR, "no such table: " + table.name};
    }
  }
  // Every connection re-reads the schema when its version changes.
  // The version is a 32-bit cookie; it wraps rather than overflows.
  const int32_t next = int32_t(uint32_t(version) + 1u);
  if (!result) result = Exec(db, "PRAGMA main.schema_version = " + std::to_string(next));
  // RESET also reloads this connection's schema at once. It runs whatever
  // happened above, so that writing the schema is never left switched on.
  Result reset = Exec(db, "PRAGMA writable_schema = RESET");
  if (writable) Exec(db, "PRAGMA writable_schema = ON");
  if (defensive) sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  if (!result) result = reset;
  // Parse the new text now, so that a fault in it shows here and is rolled back.
  if (!result) result = Exec(db, "SELECT 1 FROM main.sqlite_schema LIMIT 1");
  return result;
}

// The stored CREATE TABLE text of `table`, in tokens and cut into elements.
struct StoredTable {
  Tokens t;
  TableText text;
};

std::optional<StoredTable> ParseStored(const Table& table) {
  std::optional<Tokens> t = Tokenize(table.sql);
  if (!t) return std::nullopt;
  std::optional<TableText> text = ParseCreateTable(*t);
  if (!text) return std::nullopt;
  return StoredTable{std::move(*t), std::move(*text)};
}

// The stored text of `table` with `extra` inserted after the definition of
// each column named in `columns`.
std::optional<std::string> WithColumnSuffix(const Table& table,
                                            const std::vector<std::string>& columns,
                                            std::string_view extra) {
  const std::optional<StoredTable> stored = ParseStored(table);
  if (!stored) return std::nullopt;
  const Tokens& t = stored->t;
  const std::vector<TableText::Element>& elements = stored->text.elements;
  std::vector<Edit> edits;
  for (const std::string& c : columns) {
    auto el = std::find_if(elements.begin(), elements.end(), [&](const TableText::Element& e) {
      return !e.constraint && IsName(t[e.b]) && EqualNoCaseAscii(NameOf(t[e.b]), c);
    });
    if (el == elements.end()) return std::nullopt;
    edits.push_back({t[el->e - 1].End(), 0, std::string(extra)});
  }
  return ApplyEdits(table.sql, std::move(edits));
}

// The stored text of `table` with a table constraint appended to its list.
std::optional<std::string> WithTableConstraint(const Table& table, std::string_view constraint) {
  const std::optional<StoredTable> stored = ParseStored(table);
  if (!stored) return std::nullopt;
  return ApplyEdits(table.sql,
                    {{stored->t[stored->text.close].pos, 0, ", " + std::string(constraint)}});
}

// Sets `found` when `columns` of `parent` are its rowid alias or the key
// columns of a complete (not partial) unique index: the parent key that
// SQLite's foreign keys need.
Result CheckParentKey(sqlite3* db, const Table& parent, const std::vector<std::string>& columns,
                      bool& found) {
  found = false;
  std::set<std::string> wanted;
  for (const std::string& c : columns) wanted.insert(FoldAscii(c));
  if (columns.size() == 1) {
    const Column* c = parent.Find(columns[0]);
    const auto pkColumns = std::count_if(parent.columns.begin(), parent.columns.end(),
                                         [](const Column& col) { return col.pk > 0; });
    if (c && c->pk == 1 && pkColumns == 1 && EqualNoCaseAscii(c->type, "INTEGER")) {
      found = true;
      return std::nullopt;
    }
  }
  Statement list;
  if (int rc = list.Prepare(
          db, "SELECT name FROM pragma_index_list(?1, 'main') WHERE \"unique\" AND NOT partial");
      rc != SQLITE_OK)
    return EngineFailure(db, rc);
  list.Bind(1, parent.name);
  int rc = SQLITE_DONE;
  while (!found && (rc = list.Step()) == SQLITE_ROW) {
    Statement info;
    if (int prc = info.Prepare(db, "SELECT name FROM pragma_index_info(?1, 'main')");
        prc != SQLITE_OK)
      return EngineFailure(db, prc);
    info.Bind(1, list.Text(0));
    std::set<std::string> have;
    size_t count = 0;
    int irc;
    while ((irc = info.Step()) == SQLITE_ROW) {
      ++count;
      if (!info.IsNull(0)) have.insert(FoldAscii(info.Text(0)));
    }
    if (irc != SQLITE_DONE) return EngineFailure(db, irc);
    found = count == wanted.size() && have == wanted;
  }
  if (!found && rc != SQLITE_DONE) return EngineFailure(db, rc);
  return std::nullopt;
}

Result AddKey(sqlite3* db, const Table& table, const Constraint& c) {
  if (c.kind == ConstraintKind::PrimaryKey) {
    // Key columns hold no NULL: refuse rows that do, and declare the rest so.
    std::vector<std::string> nullable;
    for (const std::string& name : c.columns)
      if (!table.Find(name)->notNull) nullable.push_back(table.Find(name)->name);
    if (!nullable.empty()) {
      std::string probe = "SELECT 1 FROM main." + Quote(table.name) + " WHERE ";
      for (size_t k = 0; k < nullable.size(); ++k)
        probe += (k ? " OR " : "") + Quote(nullable[k]) + " IS NULL";
      {
        Statement q;
        if (int rc = q.Prepare(db, probe + " LIMIT 1"); rc != SQLITE_OK)
          return EngineFailure(db, rc);
        const int rc = q.Step();
        if (rc == SQLITE_ROW)
          return Failure{SQLITE_CONSTRAINT,
                         "NOT NULL constraint failed: " + table.name + "." + nullable[0]};
        if (rc != SQLITE_DONE) return EngineFailure(db, rc);
      }
      const std::optional<std::string> sql = WithColumnSuffix(table, nullable, " NOT NULL");
      if (!sql) return Failure{SQLITE_ERROR, "cannot read the definition of table " + table.name};
      if (Result r = ReplaceTableText(db, table, *sql)) return r;
    }
  }
  std::string create =
      "CREATE UNIQUE INDEX main." + Quote(c.name) + " ON " + Quote(table.name) + " (";
  for (size_t k = 0; k < c.columns.size(); ++k) create += (k ? ", " : "") + Quote(c.columns[k]);
  return Exec(db, create + ")");
}

Result AddForeignKey(sqlite3* db, const Table& table, const Constraint& c) {
  Table parent;
  if (Result r = LoadTable(db, c.parent, parent)) return r;
  if (Result r = CheckColumns(parent, c.parentColumns)) return r;
  bool keyed = false;
  if (Result r = CheckParentKey(db, parent, c.parentColumns, keyed)) return r;
  if (!keyed)
    return Failure{SQLITE_ERROR, "foreign key mismatch - \"" + table.name + "\" referencing \"" +
                                     parent.name + "\""};

  const std::optional<std::string> sql = WithTableConstraint(table, c.text);
  if (!sql) return Failure{SQLITE_ERROR, "cannot read the definition of table " + table.name};
  if (Result r = ReplaceTableText(db, table, *sql)) return r;

  // The rows already stored must meet the relation. The check covers every
  // relation of the table; the earlier ones hold as long as foreign keys have
  // been enforced.
  Statement check;
  if (int rc = check.Prepare(db, "PRAGMA main.foreign_key_check(" + Quote(table.name) + ")");
      rc != SQLITE_OK)
    return EngineFailure(db, rc);
  const int rc = check.Step();
  if (rc == SQLITE_ROW) return Failure{SQLITE_CONSTRAINT, "FOREIGN KEY constraint failed"};
  if (rc != SQLITE_DONE) return EngineFailure(db, rc);
  return std::nullopt;
}

Result AddConstraints(sqlite3* db, const AddConstraint& statement) {
  for (const Constraint& c : statement.items) {
    Table table;  // read anew: the previous constraint may have changed it
    if (Result r = LoadTable(db, statement.table, table)) return r;
    if (Result r = CheckColumns(table, c.columns)) return r;
    if (Result r = CheckNameFree(db, table, c.name)) return r;
    if (Result r = c.kind == ConstraintKind::ForeignKey ? AddForeignKey(db, table, c)
                                                        : AddKey(db, table, c))
      return r;
  }
  return std::nullopt;
}

// SQLite reads a statement up to its first NUL character and ignores the
// rest, whatever length the caller gives; every rewrite reads no further, so
// that it never acts on text the engine does not run.
std::string_view UpToNul(std::string_view sql) { return sql.substr(0, sql.find('\0')); }

}  // namespace

std::string Rewrite(std::string_view text) {
  const std::string_view sql = UpToNul(text);
  const std::optional<Tokens> t = Tokenize(sql);
  if (!t || t->empty()) return std::string(sql);
  std::optional<std::string> out;
  const Token& first = t->front();
  if (IsWord(first, "CREATE"))
    out = RewriteCreateTable(sql, *t);
  else if (IsWord(first, "ALTER"))
    out = RewriteAddColumn(sql, *t);
  else if (IsWord(first, "SELECT"))
    out = RewriteJoins(sql, *t);
  return out ? std::move(*out) : std::string(sql);
}

bool IsAddConstraint(std::string_view text) {
  const std::optional<Tokens> t = Tokenize(UpToNul(text));
  if (!t) return false;
  const size_t i = SkipAlterTable(*t);
  return i != npos && i + 1 < t->size() && IsWord((*t)[i], "ADD") &&
         IsWord((*t)[i + 1], "CONSTRAINT");
}

int ApplyAddConstraint(sqlite3* db, std::string_view text, std::string* error) {
  const std::string_view sql = UpToNul(text);
  auto report = [&](const Failure& f) {
    if (error) *error = f.message;
    return f.rc;
  };
  const std::optional<Tokens> t = Tokenize(sql);
  std::string why = "unterminated text";
  const std::optional<AddConstraint> statement =
      t ? ParseAddConstraint(sql, *t, why) : std::nullopt;
  if (!statement) return report({SQLITE_ERROR, why});

  // All or nothing: a savepoint inside the caller's transaction, or a write
  // transaction of our own in autocommit mode (IMMEDIATE, so that it never
  // has to upgrade a read lock while another writer waits).
  const bool own = sqlite3_get_autocommit(db) != 0;
  if (own) {
    if (Result r = Exec(db, "BEGIN IMMEDIATE")) return report(*r);
  }
  if (Result r = Exec(db, "SAVEPOINT pyx_add_constraint")) {
    if (own) Exec(db, "ROLLBACK");
    return report(*r);
  }
  Result result = AddConstraints(db, *statement);
  if (!result) result = Exec(db, "RELEASE pyx_add_constraint");
  if (!result && own) result = Exec(db, "COMMIT");
  if (!result) {
    if (error) error->clear();
    return SQLITE_OK;
  }
  if (!sqlite3_get_autocommit(db)) {
    Exec(db, "ROLLBACK TO pyx_add_constraint");
    Exec(db, "RELEASE pyx_add_constraint");
    if (own) Exec(db, "ROLLBACK");
  }
  return report(*result);
}

}  // namespace Oledb::Dialect
