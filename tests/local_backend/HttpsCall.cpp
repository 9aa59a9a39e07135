/*
 * Makes one blocking request with libcurl and gathers the answer in an HttpReply. Send sets up a
 * fresh handle per call, and while it performs, curl hands the answer piece by piece to the two
 * callbacks, which write straight into the reply. Any HTTP status counts as an answer; a failed
 * transfer leaves Status at 0 and sets Error.
 */
#include "HttpsCall.h"

#include <curl/curl.h>

#include <algorithm>

namespace cb::backend::testing {

namespace {

// Curl aborts the transfer when a callback returns less than it was given.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Called once per header line. The status line and the closing blank line have no colon and are
// skipped; "X-Sign: 1" is stored as "x-sign" with "1", and a repeated name keeps its last value.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    std::string line(data, size * count);
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
        (*static_cast<std::map<std::string, std::string>*>(user))[name] = value;
    }
    return size * count;
}

}  // namespace

HttpReply Send(const HttpCall& call) {
    HttpReply reply;
    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.Error = "no curl";
        return reply;
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : call.Headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
    // An empty value removes this header, so curl does not wait for a 100 Continue before a larger
    // body.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, call.Url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, call.Method.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(call.Timeout.count()));
    // No signals for time-outs, since tests call this from several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (!call.Body.empty() || call.Method == "POST" || call.Method == "PATCH") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.Body.data());
        // The explicit size lets an encrypted body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.Body.size()));
    }
    if (!call.CaFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, call.CaFile.c_str());
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.Body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.Headers);
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.Status);
    } else {
        reply.Error = curl_easy_strerror(code);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

}  // namespace cb::backend::testing
