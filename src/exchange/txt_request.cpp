/*
 * Maps the four-byte code at the head of a station's request file to a request type, and loads
 * that file into a header, data lines, a type code and a machine number. Both constructors call
 * split and then classify; classify reads header_, so split must run first. A file that cannot be
 * read, has a short first line or has an unknown code leaves the type at TxtRequestUnknown and is
 * logged.
 */
#include "exchange/txt_request.h"

#include <cstdio>
#include <cstdlib>

#include "common/log.h"
#include "common/text.h"
#include "exchange/txt_file.h"
#include "platform/program.h"

const std::vector<TxtRequestCode>& txtRequestCodes() {
  // Each code is padded with trailing spaces to four bytes ("DL  "), so it compares exactly with
  // the header's first four bytes. The table is built once, on the first call, and no two codes
  // are alike.
  static const std::vector<TxtRequestCode> codes = {
      {"DL  ", TxtRequestDL, L"登录(DL)"},
      {"KJ  ", TxtRequestKJ, L"开机(KJ)"},
      {"XGMM", TxtRequestXGMM, L"修改密码(XGMM)"},
      {"KT  ", TxtRequestKT, L"开台(KT)"},
      {"HT  ", TxtRequestHT, L"换台(HT)"},
      {"BT  ", TxtRequestBT, L"并台(BT)"},
      {"CT  ", TxtRequestCT, L"撤台(CT)"},
      {"XGTT", TxtRequestXGTT, L"修改台头(XGTT)"},
      {"YDDD", TxtRequestYDDD, L"预订抵达(YDDD)"},
      {"DC  ", TxtRequestDC, L"点菜(DC)"},
      {"LSC ", TxtRequestLSC, L"临时菜(LSC)"},
      {"ZLQR", TxtRequestZLQR, L"重量确认(ZLQR)"},
      {"GQLB", TxtRequestGQLB, L"沽清列表(GQLB)"},
      {"DYXF", TxtRequestDYXF, L"打印消费单(DYXF)"},
      {"DXFD", TxtRequestDXFD, L"打印消费单(DXFD)"},
      {"QQJZ", TxtRequestQQJZ, L"请求结帐(QQJZ)"},
      {"DYDC", TxtRequestDYDC, L"请求结帐(DYDC)"},
      {"DJZD", TxtRequestDJZD, L"打印结帐单(DJZD)"},
      {"TC  ", TxtRequestTC, L"退菜(TC)"},
      {"GT  ", TxtRequestGT, L"勾挑(GT)"},
      {"ZDCX", TxtRequestZDCX, L"帐单查询(ZDCX)"},
      {"ZZCC", TxtRequestZZCC, L"整桌催菜(ZZCC)"},
      {"CPCC", TxtRequestCPCC, L"按菜品催菜(CPCC)"},
      {"CLCC", TxtRequestCLCC, L"按菜类催菜(CLCC)"},
      {"KXHZ", TxtRequestKXHZ, L"空闲餐台汇总(KXHZ)"},
      {"LBKX", TxtRequestLBKX, L"按类别查空闲餐台(LBKX)"},
      {"THKX", TxtRequestTHKX, L"按台号查空闲(THKX)"},
      {"YDHZ", TxtRequestYDHZ, L"预订信息汇总(YDHZ)"},
      {"THYD", TxtRequestTHYD, L"按台号查预订(THYD)"},
      {"DX  ", TxtRequestDX, L"短信息(DX)"},
  };
  return codes;
}

TxtRequestType classifyTypeCode(std::string_view code) {
  for (const TxtRequestCode& known : txtRequestCodes()) {
    // A string_view compare: a code of any length other than four never matches.
    if (known.code == code) return known.type;
  }
  return TxtRequestUnknown;
}

std::filesystem::path TxtRequest::pathOf(int station) {
  return requestFilePath(station);
}

namespace {

// Reads the whole file; false when it cannot be opened or read (a folder in
// its place, for example).
bool readWhole(const std::filesystem::path& path, std::string& content) {
  std::FILE* in = platform::openFile(path, "rb");
  if (in == nullptr) return false;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) content.append(buffer, n);
  const bool ok = std::ferror(in) == 0;
  std::fclose(in);
  return ok;
}

}  // namespace

TxtRequest::TxtRequest(int station) : station_(station) {
  const std::filesystem::path path = pathOf(station);
  std::string content;
  if (!readWhole(path, content)) {
    writeLog(kLogError, L"打开基站[%d]请求文件失败，路径[%s]", station, pathToWide(path));
    // On a failed read nothing is split or classified, so the header and data lines stay empty and
    // the type stays unknown.
    return;
  }
  writeLog(kLogSuccess, L"打开基站[%d]请求文件成功，路径[%s]", station, pathToWide(path));
  split(content);
  classify();
}

TxtRequest::TxtRequest(int station, std::string_view content) : station_(station) {
  split(content);
  classify();
}

// The first line is the header, the rest are data lines.
void TxtRequest::split(std::string_view content) {
  std::vector<std::string> lines = splitTxtLines(content);
  // Empty content leaves header_ empty; classify then logs the length error.
  if (lines.empty()) return;
  header_ = std::move(lines.front());
  data_lines_.assign(std::make_move_iterator(lines.begin() + 1),
                     std::make_move_iterator(lines.end()));
}

void TxtRequest::classify() {
  // The header needs eight bytes: the code in bytes 0-3, one separator byte (not checked), and the
  // machine number in bytes 5-7. For example, "DL   007" gives the code "DL  " and the machine
  // number "007".
  if (header_.size() < 8) {
    writeLog(kLogError, L"解析基站[%d]请求文件失败，第一行数据长度异常，无法正常解析", station_);
    return;
  }
  // The code and machine number are kept even when the code turns out to be unknown.
  type_code_ = header_.substr(0, 4);
  machine_number_ = header_.substr(5, 3);
  // The search repeats classifyTypeCode's, so that the matching entry's displayName is at hand for
  // the log.
  for (const TxtRequestCode& known : txtRequestCodes()) {
    if (known.code == type_code_) {
      type_ = known.type;
      writeLog(kLogSuccess, L"解析基站[%d]请求文件成功，类型[%s]，机器号[%d]", station_,
               known.displayName, std::atoi(machine_number_.c_str()));
      return;
    }
  }
  std::wstring name = L"未知(" + ansiToWide(type_code_) + L")";
  writeLog(kLogError, L"解析基站[%d]请求文件失败，类型[%s]，无法处理", station_, name);
}
