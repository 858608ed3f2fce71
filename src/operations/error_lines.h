#ifndef TOLVANE_OPERATIONS_ERROR_LINES_H_
#define TOLVANE_OPERATIONS_ERROR_LINES_H_

#include <string>
#include <string_view>
#include <vector>

#include "exchange/txt_response.h"

// A local server's message cut for the handheld's screen: pieces of ten
// characters (UTF-8 characters, not bytes; the last piece may be shorter). A
// byte that cannot begin a character is left out.
std::vector<std::string> errorLinesOf(std::string_view message);

// Writes the pieces of `message` as lines, in order; an empty message writes
// nothing.
void writeErrorLines(TxtResponse& response, std::string_view message);

// A handler's own failure line, then the error lines of the server's message.
void writeFailure(TxtResponse& response, const std::string& line, std::string_view message);

#endif  // TOLVANE_OPERATIONS_ERROR_LINES_H_
