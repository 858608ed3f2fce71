/*
 * Builds a station's answer file: a header line of code and machine number, then one rendered line
 * per added entry. TxtResponse collects line objects. writeContent, called by ITxtFile::save and
 * by content(), renders each line through the encoder. commit saves and logs the outcome.
 */
#include "exchange/txt_response.h"

#include <sstream>

#include "common/log.h"
#include "common/text.h"

namespace {
// The byte width every rendered line is cut to.
constexpr int kScreenWidth = 20;
}

std::string TxtResponseSignleLine::render(const ITxtEncoder& encoder) const {
  return encoder.encode(text_, kScreenWidth, ToAnsi);
}

std::string TxtResponseMultiLine::render(const ITxtEncoder& encoder) const {
  int carry = 0;
  std::string joined;
  for (const auto& piece : pieces_) {
    // A null piece is skipped and leaves the carried width unchanged.
    if (!piece) continue;
    const int width = piece->width + carry;
    std::string text = encoder.encode(piece->text, width, piece->flags);
    // Example: a CarryWidth piece of width 8 whose text comes out as 5 bytes leaves 3 bytes, so a
    // next piece of width 6 is fitted to 9. A piece without the flag resets the carry to 0.
    carry = (piece->flags & CarryWidth) ? width - static_cast<int>(text.size()) : 0;
    joined += text;
  }
  // The joined row goes through the encoder once more, with width 20 and no flags.
  return encoder.encode(joined, kScreenWidth, 0);
}

TxtResponse::TxtResponse(int station)
    : ITxtFile(utf8ToWide(responseFileName(std::to_string(station)))), station_(station) {}

void TxtResponse::setHeader(const std::string& type_code, const std::string& machine_number) {
  type_code_ = type_code;
  machine_number_ = machine_number;
}

void TxtResponse::addLine(const std::string& text) {
  if (text.empty()) return;
  lines_.push_back(std::make_shared<TxtResponseSignleLine>(text));
}

void TxtResponse::addMultiLine(
    std::vector<std::shared_ptr<TxtResponseMultiLineSubContent>> pieces) {
  if (pieces.empty()) return;
  lines_.push_back(std::make_shared<TxtResponseMultiLine>(std::move(pieces)));
}

void TxtResponse::addMultiLine(const std::vector<TxtResponseMultiLineSubContent>& pieces) {
  std::vector<std::shared_ptr<TxtResponseMultiLineSubContent>> shared;
  shared.reserve(pieces.size());
  for (const auto& piece : pieces)
    shared.push_back(std::make_shared<TxtResponseMultiLineSubContent>(piece));
  addMultiLine(std::move(shared));
}

void TxtResponse::writeContent(std::ostream& out) {
  // The code is padded with spaces on the right to 4 bytes and the machine number with zeros on
  // the left to 3, giving, for example, "DL   007".
  out << encoder_.encode(type_code_, 4, PadSpaceRight) << ' '
      << encoder_.encode(machine_number_, 3, PadZeroLeft) << '\n';
  for (const auto& line : lines_) out << line->render(encoder_) << '\n';
}

std::string TxtResponse::content() {
  std::ostringstream body;
  writeContent(body);
  std::string out;
  // This is the same LF to CR LF conversion that save applies, so the returned bytes match the
  // file.
  for (char c : body.str()) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

bool TxtResponse::commit() {
  const bool saved = save();
  if (saved) {
    writeLog(kLogSuccess, L"写入基站[%d]反馈文件成功，文件[%s]", station_, file_name_);
  } else {
    writeLog(kLogError, L"写入基站[%d]反馈文件失败，文件[%s]可能被占用打开失败", station_,
             file_name_);
  }
  return saved;
}
