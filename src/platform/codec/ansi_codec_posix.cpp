/*
 * Converts between code pages and wide text with iconv, through a pair of descriptors that each
 * thread opens for the last code page it used and keeps. A bad input sequence is replaced with the
 * caller's text and skipped, and a code page iconv cannot open yields empty text.
 */
#include <errno.h>
#include <iconv.h>

#include <string>

#include "platform/codec/ansi_codec.h"

namespace platform {
namespace {

std::string iconvName(int code_page) {
  if (code_page == 65001) return "UTF-8";
  if (code_page == 20127) return "ASCII";
  if (code_page == 28591) return "ISO-8859-1";
  // Any other page is asked for by its number: 936 becomes "CP936".
  return "CP" + std::to_string(code_page);
}

// iconv_open is far too slow to pay for on every log line, so each thread keeps
// the descriptors of the last code page it used.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts `in`; on a sequence it cannot take, calls on_bad(out) and skips
  // `skip` input bytes. Returns false when the descriptor is unusable.
  template <typename OnBad>
  bool run(const char* in, size_t in_size, size_t skip, std::string& out, OnBad on_bad) {
    if (!valid()) return false;
    // Clears any shift state left by an earlier call on this thread's descriptor.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[1024];
    while (in_size > 0) {
      char* dst = buffer;
      size_t dst_left = sizeof buffer;
      char* src = const_cast<char*>(in);
      size_t rc = iconv(cd_, &src, &in_size, &dst, &dst_left);
      out.append(buffer, dst - buffer);
      in = src;
      if (rc != static_cast<size_t>(-1)) break;
      // Output buffer full: its bytes are already appended, so the loop goes on with the rest.
      if (errno == E2BIG) continue;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      on_bad(out);
      // EINVAL means an incomplete sequence at the end of the input, so it gets a single
      // replacement. EILSEQ skips `skip` bytes, one byte when decoding and one wide character when
      // encoding, and carries on unless nothing would be left.
      if (errno == EINVAL || in_size <= skip) break;  // truncated at the end
      in += skip;
      in_size -= skip;
    }
    char* dst = buffer;
    size_t dst_left = sizeof buffer;
    // Flushes any closing shift sequence the target encoding needs.
    iconv(cd_, nullptr, nullptr, &dst, &dst_left);
    out.append(buffer, dst - buffer);
    return true;
  }

 private:
  iconv_t cd_;
};

struct ThreadConverters {
  int code_page = -1;
  Converter* decoder = nullptr;
  Converter* encoder = nullptr;

  ~ThreadConverters() { reset(); }
  void reset() {
    delete decoder;
    delete encoder;
    decoder = encoder = nullptr;
  }
  void select(int page) {
    // A thread that alternates between two code pages reopens both descriptors on every switch.
    if (page == code_page) return;
    reset();
    std::string name = iconvName(page);
    decoder = new Converter("WCHAR_T", name.c_str());
    encoder = new Converter(name.c_str(), "WCHAR_T");
    code_page = page;
  }
};

ThreadConverters& converters(int code_page) {
  thread_local ThreadConverters tc;
  tc.select(code_page);
  return tc;
}

}  // namespace

std::wstring decodeCodePage(int code_page, std::string_view bytes) {
  std::string raw;
  bool ok =
      converters(code_page).decoder->run(bytes.data(), bytes.size(), 1, raw, [](std::string& out) {
        wchar_t replacement = 0xFFFD;
        // Appended as raw wchar_t bytes, the layout WCHAR_T output already has, so it is copied
        // back with the rest.
        out.append(reinterpret_cast<const char*>(&replacement), sizeof replacement);
      });
  if (!ok) return {};
  std::wstring wide(raw.size() / sizeof(wchar_t), L'\0');
  raw.copy(reinterpret_cast<char*>(wide.data()), wide.size() * sizeof(wchar_t));
  return wide;
}

std::string encodeCodePage(int code_page, std::wstring_view text) {
  std::string out;
  bool ok = converters(code_page).encoder->run(reinterpret_cast<const char*>(text.data()),
                                               text.size() * sizeof(wchar_t), sizeof(wchar_t), out,
                                               [](std::string& o) { o.push_back('?'); });
  return ok ? out : std::string();
}

bool systemTextIsAnsi() {
  return false;
}

}  // namespace platform
