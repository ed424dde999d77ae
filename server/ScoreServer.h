// The score server's HTTP side: routes to the API, CORS, the body limit, JSON errors, the page.
#pragma once

#include "server/PageFiles.h"
#include "server/ScoreApi.h"

#include <httplib.h>

#include <string>

// Thin: each route takes its request's parts to ScoreApi and sends its reply back. Errors that
// arise in the HTTP layer itself (a body over the limit, 413; an unknown path, 404; a request
// that cannot be read, 400) are JSON {"error": ...} like the API's own.
class ScoreServer {
public:
    struct Settings {
        // The page's origin allowed to call the API from a browser ("https://scores.example.org",
        // or "*" for any); "" allows the server's own origin only (no CORS headers).
        std::string origin;
        const PageFiles* page = nullptr;  // served at / when not null
        size_t maxBodyBytes = 0;          // a larger request body is refused (413) unread
        int threads = 8;                  // requests handled at once
    };

    explicit ScoreServer(Settings serverSettings);

    // Binds `host`:`port` (0: any free port). Returns the port, or -1 when it cannot be bound.
    // Bound before the API exists, so that a server started as root binds, then gives root up,
    // then opens its database.
    int Bind(const std::string& host, int port);
    // Serves `scoreApi` on the bound port until Stop. False when it could not listen.
    bool Run(ScoreApi& scoreApi);
    // Ends Run; safe from any thread.
    void Stop();

private:
    void Route(ScoreApi& api);
    void Send(const httplib::Request& request, httplib::Response& response, const ApiReply& reply) const;
    void AllowOrigin(const httplib::Request& request, httplib::Response& response) const;

    Settings settings;
    httplib::Server http;
};
