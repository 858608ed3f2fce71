#ifndef TOLVANE_COMMON_TEXT_H_
#define TOLVANE_COMMON_TEXT_H_

#include <filesystem>
#include <string>
#include <string_view>

// Text inside the program is UTF-8 (std::string); log messages, window texts
// and paths are wide (std::wstring); the files shared with the station
// software and the log file are in the machine's ANSI code page.
//
// Every conversion goes through wide text and never fails: bytes that are not
// valid in the source encoding become U+FFFD, characters that the ANSI code
// page cannot hold become '?', and a conversion with no output is empty.

// The ANSI code page (936 unless the `ansiCodePage` setting says otherwise).
// Set once at start, read from any thread.
int ansiCodePage();
void setAnsiCodePage(int code_page);

std::string ansiToUtf8(std::string_view ansi);
std::string utf8ToAnsi(std::string_view utf8);
std::wstring ansiToWide(std::string_view ansi);
std::wstring utf8ToWide(std::string_view utf8);
std::string wideToUtf8(std::wstring_view wide);
std::string wideToAnsi(std::wstring_view wide);

// Paths hold their platform's native text (UTF-8 bytes here, UTF-16 on
// Windows); these read and make them without a detour through the locale.
std::wstring pathToWide(const std::filesystem::path& path);
std::string pathToUtf8(const std::filesystem::path& path);
std::filesystem::path utf8ToPath(std::string_view utf8);

// Whether `text` ends with `suffix`, ASCII letters compared without regard to
// case, as Windows compares file names (".LOG" is a ".log" file there).
bool endsWithIgnoringCase(std::string_view text, std::string_view suffix);

// A message of the system's own, such as an exception's what(), as UTF-8:
// the system writes them in the ANSI code page on Windows, in UTF-8 here.
std::string systemTextToUtf8(std::string_view text);

#endif  // TOLVANE_COMMON_TEXT_H_
