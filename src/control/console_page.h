#ifndef TOLVANE_CONTROL_CONSOLE_PAGE_H_
#define TOLVANE_CONTROL_CONSOLE_PAGE_H_

#include <httplib.h>

#include <string>
#include <string_view>

namespace util {

// The technician's console: one page (console_page.html, built into the
// program) that shows the proxy's log live, its state and the main window's
// buttons. Everything it needs comes from the control service itself, so it
// works where there is no internet.
//
// The page reads kConsoleStatePath (the state as JSON) and the stream of
// kConsoleEventsPath: events "clear" (empty the log list) and "line" (one log
// line, {"message","tag","time"}); a button POSTs to kConsoleCommandPath
// followed by the window's command id.
inline constexpr const char* kConsolePagePath = "/";
inline constexpr const char* kConsoleStatePath = "/state";
inline constexpr const char* kConsoleEventsPath = "/events";
inline constexpr std::string_view kConsoleCommandPath = "/command/";

// The page's HTML.
std::string_view consolePage();

// Answers with the page. Its headers keep other sites from framing it (so no
// foreign page can lure a click onto its buttons) and its script from
// reaching anything but this service.
void serveConsolePage(httplib::Response& response);

}  // namespace util

#endif  // TOLVANE_CONTROL_CONSOLE_PAGE_H_
