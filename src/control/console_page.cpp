/*
 * Hands out the console page's HTML, which is built into the program as a byte array, and answers
 * a request with it under headers that limit what the page may load, frame or send.
 */
#include "control/console_page.h"

#include "control/console_page_html.h"

namespace util {

std::string_view consolePage() {
  return {reinterpret_cast<const char*>(kConsolePageHtml), sizeof kConsolePageHtml};
}

void serveConsolePage(httplib::Response& response) {
  response.set_header("Content-Security-Policy",
                      "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                      "img-src data:; connect-src 'self'; base-uri 'none'; form-action 'none'; "
                      "frame-ancestors 'none'");
  response.set_header("X-Frame-Options", "DENY");
  response.set_header("X-Content-Type-Options", "nosniff");
  response.set_header("Referrer-Policy", "no-referrer");
  response.set_header("Cache-Control", "no-store");
  // The page is copied into the response, which then owns its body.
  response.set_content(std::string(consolePage()), "text/html; charset=utf-8");
}

}  // namespace util
