// The HTTP routes of the score server, each handing its request to the API in a line or two.
#include "server/ScoreServer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>

ScoreServer::ScoreServer(Settings serverSettings) : settings(std::move(serverSettings)) {
    const size_t threads = static_cast<size_t>(std::max(2, settings.threads));
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_payload_max_length(settings.maxBodyBytes);
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);
    http.set_keep_alive_max_count(100);
    http.set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"}});
}

void ScoreServer::Route(ScoreApi& api) {
    http.Post("/api/v1/scores", [this, &api](const httplib::Request& request, httplib::Response& response) {
        Send(request, response, api.Submit(request.remote_addr, request.body));
    });
    http.Get("/api/v1/scores", [this, &api](const httplib::Request& request, httplib::Response& response) {
        std::optional<std::string> limit;
        if (request.has_param("limit"))
            limit = request.get_param_value("limit");
        Send(request, response, api.Scores(limit));
    });
    http.Get(R"(/api/v1/replays/([^/]*))", [this, &api](const httplib::Request& request, httplib::Response& response) {
        Send(request, response, api.ReplayFile(request.matches[1]));
    });
    http.Get("/api/v1/health", [this, &api](const httplib::Request& request, httplib::Response& response) {
        Send(request, response, api.Health());
    });
    // A browser's question before a cross-origin POST.
    http.Options(R"(/api/v1/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        AllowOrigin(request, response);
        response.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
        response.set_header("Access-Control-Allow-Headers", "Content-Type");
        response.set_header("Access-Control-Max-Age", "600");
        response.status = 204;
    });
    if (settings.page != nullptr) {
        http.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            const PageFiles::File* file = settings.page->Find(request.path);
            if (file == nullptr)
                return Send(request, response, ScoreApi::Error(404, "no such page"));
            response.set_header("Cache-Control", "no-cache");
            response.set_content(file->bytes, file->type.c_str());
        });
    }

    // The HTTP layer's own refusals, and a route's answer to anything else, as JSON.
    http.set_error_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty())
            return;
        std::string message = "the request was refused";
        switch (response.status) {
        case 400:
            message = "a request this server does not understand";
            break;
        case 404:
            message = "no such thing here";
            break;
        case 413:
            message = "the request's body is larger than this server takes (" +
                      std::to_string(settings.maxBodyBytes) + " bytes)";
            break;
        case 405:
            message = "this path does not take that method";
            break;
        default:
            break;
        }
        const int status = response.status;
        Send(request, response, ScoreApi::Error(status, message));
    });
    http.set_exception_handler([this](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
        Send(request, response, ScoreApi::Error(500, "the server failed on this request"));
    });
}

void ScoreServer::AllowOrigin(const httplib::Request& request, httplib::Response& response) const {
    if (settings.origin.empty())
        return;
    if (settings.origin == "*") {
        response.set_header("Access-Control-Allow-Origin", "*");
        return;
    }
    // The one origin allowed, named as configured (never the request's own text).
    response.set_header("Vary", "Origin");
    if (request.get_header_value("Origin") == settings.origin)
        response.set_header("Access-Control-Allow-Origin", settings.origin);
}

void ScoreServer::Send(const httplib::Request& request, httplib::Response& response, const ApiReply& reply) const {
    AllowOrigin(request, response);
    response.status = reply.status;
    if (reply.retryAfter > 0)
        response.set_header("Retry-After", std::to_string(reply.retryAfter));
    if (!reply.attachment.empty())
        response.set_header("Content-Disposition", "attachment; filename=\"" + reply.attachment + "\"");
    response.set_content(reply.body, reply.contentType.c_str());
}

int ScoreServer::Bind(const std::string& host, int port) {
    // The HTTP library listens with a backlog of 5 connections: a burst of clients overflows it
    // and some of them are answered late or lose their connection. The socket it makes is
    // caught here and listened on again with the system's largest backlog. Only SO_REUSEADDR is
    // set (never SO_REUSEPORT, which would let a second server share the port), and TCP_NODELAY,
    // which the connections it accepts inherit: the library writes an answer's head and body
    // apart, and without it the body waits for the client's delayed acknowledgement (40 ms).
    int listening = -1;
    http.set_socket_options([&listening](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        listening = socket;
    });
    const int bound = port == 0 ? http.bind_to_any_port(host) : (http.bind_to_port(host, port) ? port : -1);
    if (bound >= 0 && listening >= 0)
        ::listen(listening, SOMAXCONN);
    return bound;
}

bool ScoreServer::Run(ScoreApi& scoreApi) {
    Route(scoreApi);
    return http.listen_after_bind();
}

void ScoreServer::Stop() {
    http.stop();
}
