#pragma once
// A blocking HTTP(S) call to a loopback backend for the process tests (libcurl; the
// certificate is checked against the file the backend made).

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace cb::backend::testing {

struct HttpReply {
    long Status = 0;            // 0: no answer (connection error or time-out)
    std::string Error;          // curl's error text
    std::map<std::string, std::string> Headers;  // names in lower case
    std::string Body;
};

struct HttpCall {
    std::string Method = "GET";
    std::string Url;
    std::map<std::string, std::string> Headers;
    std::string Body;
    std::string CaFile;  // empty: plain HTTP
    std::chrono::milliseconds Timeout{10'000};
};

HttpReply Send(const HttpCall& call);

}  // namespace cb::backend::testing
