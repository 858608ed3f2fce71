#ifndef TOLVANE_HOST_CONSOLE_ROUTES_H_
#define TOLVANE_HOST_CONSOLE_ROUTES_H_

#include <string>

#include "control/event_feed.h"
#include "control/web_server.h"
#include "host/log_entries.h"

// The technician's console as the main window serves it (the page itself is
// control/console_page.h): GET "/" the page, GET "/state" the window's and
// the processor's state as JSON, GET "/events" the log list as a stream, and
// a POST "/command/<id>" for each of the window's buttons 1010, 1008, 1009
// and 1003, which posts that command to the window as its button would.

// Adds the console's routes to the control service's table.
void addConsoleRoutes(util::WebServer::Routes& routes);
bool isConsolePath(const std::string& path);

// The stream's events: one log line {"message","tag","time"}, and the log
// list emptied (every stream begins with it, then the list as it is).
util::EventFeed::Event logLineEvent(const LogEntries::Entry& entry);
util::EventFeed::Event logClearedEvent();

#endif  // TOLVANE_HOST_CONSOLE_ROUTES_H_
