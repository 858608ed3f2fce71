// Text of any kind (UTF-8 as the handlers hand it over, or not) through the
// response encoder: single fields with every width and flag combination, rows
// of pieces with carried widths, single lines and whole response files, in
// each code page the installation may name.
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>
#include <vector>

#include "common/text.h"
#include "exchange/txt_encoder.h"
#include "exchange/txt_response.h"
#include "support/fuzz_support.h"

namespace {

constexpr int kCodePages[] = {936, 932, 949, 950, 65001, 1252};
constexpr unsigned kPadFlags = PadZeroLeft | PadSpaceLeft | PadSpaceRight;
constexpr std::size_t kLineWidth = 20;

// Whether `bytes` ends where a character of the code page ends.
bool endsOnCharacter(const std::string& bytes, int code_page) {
  return ansiCutLength(bytes + ' ', bytes.size(), code_page) == bytes.size();
}

void checkField(const TxtEncoder& encoder, const std::string& text, int width, unsigned flags) {
  const std::string out = encoder.encode(text, width, flags);
  const std::size_t fitted = width > 0 ? static_cast<std::size_t>(width) : 0;
  expect(out.size() <= fitted, "a field never exceeds its width");
  if (flags & kPadFlags) expect(out.size() == fitted, "a padded field fills its width");
  if (flags & ToAnsi) {
    expect(endsOnCharacter(out, ansiCodePage()), "a cut never splits a character");
  }
}

std::string withoutLineFeeds(std::string text) {
  std::erase(text, '\n');
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prepareFuzzProcess();
  FuzzedDataProvider input(data, size);
  setAnsiCodePage(input.PickValueInArray(kCodePages));
  const TxtEncoder encoder;

  std::vector<std::shared_ptr<TxtResponseMultiLineSubContent>> pieces;
  const int count = input.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < count; ++i) {
    auto piece = std::make_shared<TxtResponseMultiLineSubContent>();
    piece->width = input.ConsumeIntegralInRange(-2, 24);
    piece->flags = input.ConsumeIntegralInRange(0u, 63u);
    piece->text = input.ConsumeRandomLengthString(48);
    checkField(encoder, piece->text, piece->width, piece->flags);
    pieces.push_back(std::move(piece));
  }
  const double amount = input.ConsumeFloatingPoint<double>();
  expect(encoder.encodeAmount(amount).size() == 9, "an amount fills 9 bytes");
  // The header's fields come from a request's first line: no line feed.
  const std::string typeCode = withoutLineFeeds(input.ConsumeRandomLengthString(6));
  const std::string machine = withoutLineFeeds(input.ConsumeRandomLengthString(4));
  const std::string line = input.ConsumeRemainingBytesAsString();

  expect(TxtResponseMultiLine(pieces).render(encoder).size() <= kLineWidth,
         "a row fits the screen");
  expect(TxtResponseSignleLine(line).render(encoder).size() <= kLineWidth,
         "a line fits the screen");

  TxtResponse response(1);
  response.setHeader(typeCode, machine);
  response.addLine(line);
  response.addMultiLine(std::move(pieces));
  const std::string content = response.content();
  expect(content.size() >= 10 && content.compare(8, 2, "\r\n") == 0, "the header line is 8 bytes");
  return 0;
}
