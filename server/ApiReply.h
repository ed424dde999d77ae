// One answer of the score server's API: its status, its body and the headers that go with it.
#pragma once

#include <string>

struct ApiReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    int retryAfter = 0;  // seconds, sent as Retry-After when not 0
    std::string attachment;  // a file name, sent as Content-Disposition when not empty
};
