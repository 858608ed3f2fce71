#ifndef TOLVANE_EXCHANGE_TXT_RESPONSE_H_
#define TOLVANE_EXCHANGE_TXT_RESPONSE_H_

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "exchange/txt_encoder.h"
#include "exchange/txt_file.h"

// One line of a response; render gives its bytes (ANSI code page, at most
// 20 bytes, no line end).
class TxtResponseLine {
 public:
  virtual ~TxtResponseLine() = default;
  virtual std::string render(const ITxtEncoder& encoder) const = 0;
};

// One text (UTF-8), converted and cut to 20 bytes, not padded.
class TxtResponseSignleLine final : public TxtResponseLine {
 public:
  explicit TxtResponseSignleLine(std::string text) : text_(std::move(text)) {}
  std::string render(const ITxtEncoder& encoder) const override;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// One piece of a row: a text (UTF-8, or ANSI already when the producer
// converted it) fitted to `width` bytes with `flags`.
struct TxtResponseMultiLineSubContent {
  std::string text;
  int width = 0;
  unsigned flags = 0;
};

// A row of pieces, each fitted to its own width; with CarryWidth the width a
// piece leaves unused is given to the next one. The row is cut to 20 bytes.
class TxtResponseMultiLine final : public TxtResponseLine {
 public:
  explicit TxtResponseMultiLine(std::vector<std::shared_ptr<TxtResponseMultiLineSubContent>> pieces)
      : pieces_(std::move(pieces)) {}
  std::string render(const ITxtEncoder& encoder) const override;

 private:
  std::vector<std::shared_ptr<TxtResponseMultiLineSubContent>> pieces_;
};

// The answer to one request: TXT/R<n>.TXT, a header line ("DL   007") and
// one line per added line, each ending in CR LF, in the ANSI code page.
class TxtResponse final : public ITxtFile {
 public:
  explicit TxtResponse(int station);

  void setHeader(const std::string& type_code, const std::string& machine_number);
  // An empty text adds nothing.
  void addLine(const std::string& text);
  // An empty row adds nothing.
  void addMultiLine(std::vector<std::shared_ptr<TxtResponseMultiLineSubContent>> pieces);
  void addMultiLine(const std::vector<TxtResponseMultiLineSubContent>& pieces);

  // Saves the file and logs the outcome; true when it was written.
  bool commit();

  int station() const { return station_; }
  std::size_t lineCount() const { return lines_.size(); }
  // The file's bytes as save writes them (CR LF line ends).
  std::string content();

 protected:
  void writeContent(std::ostream& out) override;

 private:
  int station_;
  std::string type_code_;
  std::string machine_number_;
  std::vector<std::shared_ptr<TxtResponseLine>> lines_;
};

#endif  // TOLVANE_EXCHANGE_TXT_RESPONSE_H_
