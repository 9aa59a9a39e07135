/*
 * Carries out web requests through libcurl's multi interface, loaded at run time. Send checks the
 * address, configures an easy handle and adds it to the multi handle; Poll moves the transfers on
 * and completes the finished ones. While curl works, its callbacks gather headers and body in a
 * Transfer, which Finish turns into the request's result and Release then frees. Refused requests
 * wait in their own list and complete at the next Poll. Each running request holds an abort hook
 * with raw pointers into this state, so the hook is cleared before a finished transfer is freed.
 */
#include "platform/io/CurlWebRequests.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <thread>

#include "platform/base/SharedLibrary.h"

namespace cb::platform::io {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c); });
    return out;
}

// The host of an absolute address, brackets of an IPv6 literal removed.
std::string HostOf(std::string_view url) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return {};
    std::string_view rest = url.substr(schemeEnd + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        return close == std::string_view::npos ? std::string() : Lower(rest.substr(1, close - 1));
    }
    return Lower(rest.substr(0, rest.find(':')));
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    // 127.0.0.0/8 in dotted form: four decimal parts, the first 127.
    int parts = 0;
    std::size_t start = 0;
    // Uses <= so that a trailing dot leads to one more, empty part, which is refused; an empty
    // host fails the same way.
    while (start <= host.size()) {
        const auto dot = host.find('.', start);
        const std::string part = host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Limiting the part to three digits also keeps stoi below from overflowing or throwing.
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), ::isdigit)) return false;
        if (std::stoi(part) > 255) return false;
        if (parts == 0 && part != "127") return false;
        ++parts;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // Short forms such as "127.1" have too few parts and are not taken as loopback.
    return parts == 4;
}

// libcurl, opened when the first client is made rather than linked to the program: with its
// protocols' libraries it was a seventh of loading the program, for commands that send nothing.
#define CB_CURL_FUNCTIONS(X)                                                                                  \
    X(curl_global_init) X(curl_multi_init) X(curl_multi_cleanup) X(curl_multi_add_handle)                    \
    X(curl_multi_remove_handle) X(curl_multi_perform) X(curl_multi_info_read) X(curl_multi_poll)             \
    X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt) X(curl_easy_getinfo) X(curl_easy_strerror)    \
    X(curl_slist_append) X(curl_slist_free_all)

// One function pointer per name in the list above; the same list drives the binding, so a new curl
// call needs just one new entry there.
struct CurlFunctions {
    CB_CURL_FUNCTIONS(CB_SHARED_FUNCTION_MEMBER)
};

// Opened and started once for the process. Every call below runs only on a client whose
// transfers could be started (Impl::Multi is set only then).
const Result<CurlFunctions>& Curl() {
    // The static initialiser runs once, even with several threads calling, and a failed load is
    // remembered rather than tried again.
    static const Result<CurlFunctions> loaded = [] {
        auto functions = LoadSharedFunctions<CurlFunctions>(
            {"libcurl.so.4"}, [](SharedFunctions& from, CurlFunctions& to) { CB_CURL_FUNCTIONS(CB_SHARED_FUNCTION_BIND) });
        if (functions.Ok()) functions.Value.curl_global_init(CURL_GLOBAL_DEFAULT);
        return functions;
    }();
    return loaded;
}

}  // namespace

bool CurlWebRequests::IsAllowedUrl(std::string_view url) {
    const std::string lower = Lower(url.substr(0, std::min<std::size_t>(url.size(), 8)));
    if (lower.rfind("https://", 0) == 0) return !HostOf(url).empty();
    if (lower.rfind("http://", 0) == 0) return IsLoopbackHost(HostOf(url));
    return false;
}

struct CurlWebRequests::Impl {
    // Curl keeps raw pointers to this object, its error buffer and its upload bytes, so it must
    // stay at one address until Release. The list therefore holds it through a unique_ptr.
    struct Transfer {
        CURL* Easy = nullptr;
        curl_slist* Headers = nullptr;
        std::shared_ptr<WebRequest> Request;
        std::vector<uint8_t> Upload;
        std::vector<uint8_t> Body;
        std::vector<WebRequestHeader> ResponseHeaders;
        int64_t MaxBodyBytes = 0;
        bool TooLarge = false;
        char ErrorText[CURL_ERROR_SIZE] = {};
    };

    CurlWebRequestOptions Options;
    CURLM* Multi = nullptr;
    std::list<std::unique_ptr<Transfer>> Running;
    // Requests refused before they started; they complete on the next Poll.
    std::vector<std::pair<std::shared_ptr<WebRequest>, std::string>> Refused;

    // Curl treats a return value other than the byte count as an error. With a limit of 10 and 8
    // bytes stored, a chunk of 2 is accepted, while a chunk of 3 sets TooLarge and ends the
    // transfer.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (static_cast<int64_t>(transfer->Body.size() + bytes) > transfer->MaxBodyBytes) {
            transfer->TooLarge = true;
            return 0;  // aborts the transfer (CURLE_WRITE_ERROR)
        }
        transfer->Body.insert(transfer->Body.end(), data, data + bytes);
        return bytes;
    }

    // Curl passes one complete header line per call, without a terminating zero. The split is at
    // the first colon, so later colons stay in the value; the blank closing line has no colon and
    // is skipped.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        std::string_view line(data, bytes);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        if (line.rfind("HTTP/", 0) == 0) {
            transfer->ResponseHeaders.clear();  // a new status line (after 100 Continue)
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            transfer->ResponseHeaders.push_back({std::string(line.substr(0, colon)), std::string(value)});
        }
        return bytes;
    }

    // Must run before Release, because the status is read from the easy handle. It moves headers
    // and body out of the transfer, so it can serve a transfer once.
    void Finish(Transfer& transfer, CURLcode code) {
        long status = 0;
        Curl().Value.curl_easy_getinfo(transfer.Easy, CURLINFO_RESPONSE_CODE, &status);
        std::shared_ptr<WebRequest> request = transfer.Request;
        // Tested before the code, since the abort in OnBody arrives as a plain write error that
        // would hide the real reason.
        if (transfer.TooLarge) {
            request->Complete(WebRequestResult::ConnectionError, status, {}, {},
                              "The response body exceeds the limit of " + std::to_string(transfer.MaxBodyBytes) + " bytes");
        } else if (code != CURLE_OK) {
            std::string error = Curl().Value.curl_easy_strerror(code);
            if (transfer.ErrorText[0] != '\0') error += std::string(": ") + transfer.ErrorText;
            request->Complete(WebRequestResult::ConnectionError, status, {}, {}, std::move(error));
        } else {
            // An answer of 400 or above still delivers its headers and body: a 404 is a
            // ProtocolError with its page attached.
            const auto result = status >= 400 ? WebRequestResult::ProtocolError : WebRequestResult::Success;
            request->Complete(result, status, std::move(transfer.ResponseHeaders), std::move(transfer.Body), {});
        }
    }

    void Release(Transfer& transfer) {
        // The easy handle leaves the multi handle before it is cleaned up, as libcurl requires,
        // and the header list is freed last because the easy handle refers to it. The Transfer
        // itself remains for the caller to erase.
        Curl().Value.curl_multi_remove_handle(Multi, transfer.Easy);
        Curl().Value.curl_easy_cleanup(transfer.Easy);
        Curl().Value.curl_slist_free_all(transfer.Headers);
        transfer.Easy = nullptr;
        transfer.Headers = nullptr;
    }
};

CurlWebRequests::CurlWebRequests(CurlWebRequestOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->Options = std::move(options);
    // Multi stays null when the library does not load; Send, Poll and Wait test it before using a
    // transfer function.
    if (Curl().Ok()) impl_->Multi = Curl().Value.curl_multi_init();
}

CurlWebRequests::~CurlWebRequests() {
    for (auto& transfer : impl_->Running) {
        impl_->Release(*transfer);
        // The caller may hold the request longer than this object lives, and the hook points into
        // Impl.
        transfer->Request->SetAbortHook(nullptr);
    }
    impl_->Running.clear();
    if (impl_->Multi) Curl().Value.curl_multi_cleanup(impl_->Multi);
}

std::shared_ptr<WebRequest> CurlWebRequests::Send(WebRequestSpec spec) {
    auto request = std::make_shared<WebRequest>();
    // A refusal is queued rather than completed here, so the caller has the request in hand before
    // its result arrives.
    if (!IsAllowedUrl(spec.Url)) {
        impl_->Refused.emplace_back(request, "Refused address: plain http goes only to a loopback host");
        return request;
    }
    if (!impl_->Multi) {
        impl_->Refused.emplace_back(request, Curl().Ok() ? "No transfer could be started" : "The transfer library does not load: " + Curl().Error);
        return request;
    }
    auto transfer = std::make_unique<Impl::Transfer>();
    transfer->Request = request;
    transfer->MaxBodyBytes = impl_->Options.MaxBodyBytes;
    CURL* easy = Curl().Value.curl_easy_init();
    transfer->Easy = easy;
    Curl().Value.curl_easy_setopt(easy, CURLOPT_URL, spec.Url.c_str());
    Curl().Value.curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for time-outs, which would affect the whole process.
    Curl().Value.curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    Curl().Value.curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    Curl().Value.curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().Value.curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!impl_->Options.TrustedCertificatesFile.empty()) {
        Curl().Value.curl_easy_setopt(easy, CURLOPT_CAINFO, impl_->Options.TrustedCertificatesFile.c_str());
    }
    // Zero or less sets no limit, and curl's default is to wait without one.
    if (spec.TimeoutSeconds > 0) Curl().Value.curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(spec.TimeoutSeconds));
    Curl().Value.curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->ErrorText);
    Curl().Value.curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    Curl().Value.curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    Curl().Value.curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    Curl().Value.curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    // A declared length above the limit is refused before any byte of the body arrives.
    Curl().Value.curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(impl_->Options.MaxBodyBytes));

    const std::string method = spec.Method.empty() ? std::string("GET") : spec.Method;
    if (spec.Upload) {
        // Curl does not copy POSTFIELDS, so the bytes move into the Transfer, which lives as long
        // as the handle.
        transfer->Upload = std::move(*spec.Upload);
        Curl().Value.curl_easy_setopt(easy, CURLOPT_POST, 1L);
        Curl().Value.curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->Upload.size()));
        // Never a null pointer: curl would read the body from standard input instead.
        static const char empty[] = "";
        Curl().Value.curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                         transfer->Upload.empty() ? empty : reinterpret_cast<const char*>(transfer->Upload.data()));
        const std::string contentType = "Content-Type: " + spec.UploadContentType;
        transfer->Headers = Curl().Value.curl_slist_append(transfer->Headers, contentType.c_str());
    }
    // HEAD needs NOBODY, otherwise curl would wait for a body that does not come. Other methods
    // replace just the method word: a PUT with an upload runs as curl's POST under the name PUT,
    // and a GET with an upload keeps the name GET.
    if (method == "HEAD") {
        Curl().Value.curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method != "GET" || spec.Upload) {
        Curl().Value.curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    // No "Expect: 100-continue" round trip, and no body type curl would choose itself.
    transfer->Headers = Curl().Value.curl_slist_append(transfer->Headers, "Expect:");
    if (!spec.Upload) transfer->Headers = Curl().Value.curl_slist_append(transfer->Headers, "Content-Type:");
    for (const auto& header : spec.Headers) {
        // In curl's syntax "Name;" sends the header with an empty value, whereas "Name:" would
        // remove it.
        const std::string line = header.Value.empty() ? header.Name + ";" : header.Name + ": " + header.Value;
        transfer->Headers = Curl().Value.curl_slist_append(transfer->Headers, line.c_str());
    }
    Curl().Value.curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->Headers);

    Impl::Transfer* raw = transfer.get();
    Impl* impl = impl_.get();
    // Looks the transfer up by address in Running, frees its curl handles and then erases it; if
    // it is not listed, nothing happens.
    request->SetAbortHook([impl, raw] {
        for (auto it = impl->Running.begin(); it != impl->Running.end(); ++it) {
            if (it->get() == raw) {
                impl->Release(*raw);
                impl->Running.erase(it);
                return;
            }
        }
    });
    Curl().Value.curl_multi_add_handle(impl_->Multi, easy);
    impl_->Running.push_back(std::move(transfer));
    return request;
}

void CurlWebRequests::Poll() {
    // The list is moved out before the loop, so a Send reached from Complete adds to a fresh list,
    // to be handled at the next Poll.
    auto refused = std::move(impl_->Refused);
    impl_->Refused.clear();
    for (auto& [request, error] : refused) request->Complete(WebRequestResult::ConnectionError, 0, {}, {}, error);
    if (!impl_->Multi) return;
    int stillRunning = 0;
    Curl().Value.curl_multi_perform(impl_->Multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* message = Curl().Value.curl_multi_info_read(impl_->Multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Handle and result are copied out now because the message is no longer valid once the
        // handle is removed from the multi handle.
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        auto it = std::find_if(impl_->Running.begin(), impl_->Running.end(),
                               [&](const auto& transfer) { return transfer->Easy == easy; });
        if (it == impl_->Running.end()) continue;
        // Taken out of Running, and its hook cleared, before completion: an abort from then on
        // cannot release the transfer a second time.
        std::unique_ptr<Impl::Transfer> transfer = std::move(*it);
        impl_->Running.erase(it);
        transfer->Request->SetAbortHook(nullptr);
        impl_->Finish(*transfer, code);
        impl_->Release(*transfer);
    }
}

// Counts refused requests too, so a loop that pumps while this is true still reaches the Poll that
// completes them.
bool CurlWebRequests::HasRunning() const { return !impl_->Running.empty() || !impl_->Refused.empty(); }

void CurlWebRequests::Wait(int milliseconds) {
    // Without transfers there is nothing to wake for: the wait is the time asked.
    if (!impl_->Multi) {
        if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    int ready = 0;
    // Returns early on network activity but moves no transfer on; that takes a following Poll.
    Curl().Value.curl_multi_poll(impl_->Multi, nullptr, 0, milliseconds, &ready);
}

}  // namespace cb::platform::io
