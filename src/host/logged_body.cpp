#include "host/logged_body.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "common/json_fields.h"

namespace {

// Where a secret stands in the text: [begin, end).
struct Span {
  std::size_t begin;
  std::size_t end;
};
using Spans = std::vector<Span>;

// Text inside text (the sign-in data of a simulated request, escaped once
// inside the body) is searched this many levels down.
constexpr int kNestedTextLevels = 3;

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

std::size_t skipBlanks(std::string_view text, std::size_t i) {
  while (i < text.size() && isBlank(text[i])) ++i;
  return i;
}

// The closing quote of the string that opens at `open`, or the end of the
// text when the string is cut short.
std::size_t closingQuote(std::string_view text, std::size_t open) {
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i;
    }
  }
  return text.size();
}

// What a string's content stands for, as far as finding keys in it needs:
// escapes of ASCII characters are undone, any other escaped character reads
// as one '?'. origin[k] is where byte k came from in the content,
// origin[text.size()] the content's end.
struct Unescaped {
  std::string text;
  std::vector<std::size_t> origin;
};

char unescapedCharacter(char escape) {
  switch (escape) {
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return escape;  // '"', '\\', '/' and anything that is not an escape
  }
}

Unescaped unescape(std::string_view content) {
  Unescaped out;
  for (std::size_t i = 0; i < content.size();) {
    out.origin.push_back(i);
    if (content[i] != '\\' || i + 1 == content.size()) {
      out.text += content[i++];
    } else if (content[i + 1] == 'u' && i + 6 <= content.size()) {
      unsigned code = 0;
      const char* digits = content.data() + i + 2;
      auto [end, failure] = std::from_chars(digits, digits + 4, code, 16);
      bool ascii = failure == std::errc() && end == digits + 4 && code < 0x80;
      out.text += ascii ? static_cast<char>(code) : '?';
      i += 6;
    } else {
      out.text += unescapedCharacter(content[i + 1]);
      i += 2;
    }
  }
  out.origin.push_back(content.size());
  return out;
}

// Walks the keys and strings of JSON-like text, readable or not: `onKey` gets
// each key (a string followed by ':'), where its value starts and how deep
// in arrays and objects it stands (1 for the outermost object's members);
// `onString` gets the content of every other string.
void scan(std::string_view text,
          const std::function<void(const std::string& key, std::size_t value, int depth)>& onKey,
          const std::function<void(std::size_t begin, std::size_t end)>& onString) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c != '"') {
      if (c == '{' || c == '[') ++depth;
      if ((c == '}' || c == ']') && depth > 0) --depth;
      ++i;
      continue;
    }
    std::size_t close = closingQuote(text, i);
    std::size_t after = close < text.size() ? skipBlanks(text, close + 1) : close;
    if (after < text.size() && text[after] == ':') {
      onKey(unescape(text.substr(i + 1, close - i - 1)).text, skipBlanks(text, after + 1), depth);
      i = after + 1;
    } else {
      onString(i + 1, close);
      i = close + 1;
    }
  }
}

// The secret part of the value that starts at `at`: a string's content when
// it is not empty, or a number.
void addValue(std::string_view text, std::size_t at, Spans& spans) {
  if (at >= text.size()) return;
  if (text[at] == '"') {
    std::size_t close = closingQuote(text, at);
    if (close > at + 1) spans.push_back({at + 1, close});
    return;
  }
  std::size_t end = at;
  while (end < text.size() && isNumberCharacter(text[end])) ++end;
  if (end > at) spans.push_back({at, end});
}

// Runs `find` over the text a string's content stands for and adds what it
// finds at the content's own places.
void addNested(std::string_view text, std::size_t begin, std::size_t end,
               const std::function<void(std::string_view, Spans&)>& find, Spans& spans) {
  Unescaped inner = unescape(text.substr(begin, end - begin));
  Spans found;
  find(inner.text, found);
  for (const Span& span : found) {
    spans.push_back({begin + inner.origin[span.begin], begin + inner.origin[span.end]});
  }
}

// Text that cannot be read as a JSON object: every value of a key that names
// a secret, wherever it stands.
void findSecretsAsText(std::string_view text, int levels, Spans& spans) {
  scan(
      text,
      [&](const std::string& key, std::size_t value, int) {
        if (key == "adminToken" || key == "password" || key == "token")
          addValue(text, value, spans);
      },
      [&](std::size_t begin, std::size_t end) {
        if (levels == 0) return;
        addNested(
            text, begin, end,
            [levels](std::string_view inner, Spans& found) {
              findSecretsAsText(inner, levels - 1, found);
            },
            spans);
      });
}

// The members named `name` of the outermost object of readable JSON.
void findMembers(std::string_view text, const char* name,
                 const std::function<void(std::size_t value)>& onValue) {
  scan(
      text,
      [&](const std::string& key, std::size_t value, int depth) {
        if (depth == 1 && key == name) onValue(value);
      },
      [](std::size_t, std::size_t) {});
}

bool isJsonObject(std::string_view text, nlohmann::json& document) {
  std::string error;
  return json_fields::parseJson(text, document, error) && document.is_object();
}

// The sign-in data: its password when it reads as a JSON object, else
// whatever reads as a secret in it as text.
void findSignInPassword(std::string_view data, Spans& spans) {
  nlohmann::json document;
  if (isJsonObject(data, document)) {
    findMembers(data, "password", [&](std::size_t value) { addValue(data, value, spans); });
  } else {
    findSecretsAsText(data, kNestedTextLevels - 1, spans);
  }
}

Spans findSecrets(std::string_view body) {
  Spans spans;
  nlohmann::json document;
  if (!isJsonObject(body, document)) {
    findSecretsAsText(body, kNestedTextLevels, spans);
    return spans;
  }
  findMembers(body, "adminToken", [&](std::size_t value) { addValue(body, value, spans); });
  auto type = document.find("type");
  if (type != document.end() && *type == "DL") {
    findMembers(body, "data", [&](std::size_t value) {
      if (body[value] == '"') {
        addNested(body, value + 1, closingQuote(body, value), findSignInPassword, spans);
      }
    });
  }
  return spans;
}

std::string masked(std::string_view text, Spans spans) {
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.begin < b.begin; });
  std::string out;
  std::size_t copied = 0;
  for (const Span& span : spans) {
    if (span.begin < copied) continue;  // inside a secret already hidden
    out.append(text.substr(copied, span.begin - copied));
    out += "***";
    copied = span.end;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

std::string loggedBody(std::string_view body) {
  std::string shown = masked(body, findSecrets(body));
  if (shown.size() <= kLoggedBodyBytes) return shown;
  std::size_t cut = kLoggedBodyBytes;
  while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
  shown.resize(cut);
  return shown + "...(共" + std::to_string(body.size()) + "字节)";
}
