/*
 * Relays HTTP requests to an upstream port on this machine and spoils the chosen ones. The route
 * handlers gather the request body into one Body, then Answer either forwards it or applies the
 * fault that Set last chose. Handlers run on the server's threads while a test calls Set, so the
 * prefix and the fault are guarded by the mutex and the count is atomic.
 */
#include "support/FaultyProxy.h"

namespace zibbo::testsupport {

FaultyProxy::FaultyProxy(int upstreamPort, std::chrono::milliseconds stall)
    : upstreamPort(upstreamPort), stall(stall) {
    auto plain = [this](const httplib::Request& rq, httplib::Response& rs) { Answer(rq, rs, {rq.body, {}}); };
    // A form's parts are read as parts, in their order, and sent on as a form of the same parts.
    auto raw = [this](const httplib::Request& rq, httplib::Response& rs, const httplib::ContentReader& reader) {
        Body body;
        if (rq.is_multipart_form_data()) {
            // The first callback opens a part and the second appends data to the newest one, so a
            // part arriving in several chunks is put together again. The comma expressions return
            // true, which tells httplib to go on reading.
            reader([&](const httplib::MultipartFormData& part) { return body.parts.push_back(part), true; },
                   [&](const char* data, size_t size) { return body.parts.back().content.append(data, size), true; });
        } else {
            reader([&](const char* data, size_t size) { return body.text.append(data, size), true; });
        }
        Answer(rq, rs, body);
    };
    auto& routes = server.Routes();
    routes.Get(".*", plain);
    routes.Delete(".*", plain);
    routes.Post(".*", raw);
    routes.Put(".*", raw);
    // Comes last, since a request may arrive at once and needs the routes in place.
    server.Start();
}

// Replaces the earlier choice, so one prefix is active at a time; Fault::None turns faults off.
// The count starts again from zero.
void FaultyProxy::Set(const std::string& pathPrefix, Fault newFault) {
    std::lock_guard lock(mutex);
    prefix = pathPrefix;
    fault = newFault;
    faulted = 0;
}

bool FaultyProxy::Faults(const std::string& path) const {
    std::lock_guard lock(mutex);
    // The path carries no query string, so a prefix can match only the part before the question
    // mark.
    return fault != Fault::None && path.starts_with(prefix);
}

void FaultyProxy::Answer(const httplib::Request& request, httplib::Response& response, const Body& body) {
    if (!Faults(request.path)) return Forward(request, response, body);
    ++faulted;
    Fault chosen;
    {
        // The fault is copied so that the lock is free again during a stall or a slow upstream
        // call; otherwise Set and other requests would wait for it.
        std::lock_guard lock(mutex);
        chosen = fault;
    }
    switch (chosen) {
        case Fault::ServerError:
            response.status = 500;
            response.set_content("{\"error\":\"internal\"}", "application/json");
            return;
        case Fault::Stall:
            // The request never reaches the upstream. The wait ends early when the server shuts
            // down, so a stalled handler does not hold up the end of a test.
            server.Stall(stall);
            response.status = 504;
            return;
        case Fault::Garbage:
            // The upstream does carry out the request here, so its effects remain and only the
            // answer is damaged.
            Forward(request, response, body);
            return Spoil(response);
        case Fault::None:
            return;
    }
}

void FaultyProxy::Forward(const httplib::Request& request, httplib::Response& response,
                          const Body& body) const {
    httplib::Client upstream("127.0.0.1", upstreamPort);
    upstream.set_read_timeout(60);
    httplib::Headers headers;
    // The REMOTE and LOCAL entries are added by httplib's server and were not sent by the client.
    // Content-Length is left for the new request to work out.
    for (const auto& [name, value] : request.headers) {
        // Host goes on as it came, so that the addresses the services write into answers lead back here.
        if (name != "Content-Length" && name != "REMOTE_ADDR" && name != "REMOTE_PORT" &&
            name != "LOCAL_ADDR" && name != "LOCAL_PORT") {
            headers.emplace(name, value);
        }
    }
    std::string target = request.path;
    // httplib has already split and decoded the query, so it is encoded again here.
    if (!request.params.empty()) target += "?" + httplib::detail::params_to_query_str(request.params);
    const std::string type = request.get_header_value("Content-Type");
    if (!body.parts.empty()) headers.erase("Content-Type");  // the client writes its own boundary
    httplib::Result result = !body.parts.empty()
                                 ? (request.method == "PUT" ? upstream.Put(target, headers, body.parts)
                                                            : upstream.Post(target, headers, body.parts))
                             : request.method == "GET"    ? upstream.Get(target, headers)
                             : request.method == "DELETE" ? upstream.Delete(target, headers, body.text, type)
                             : request.method == "PUT"    ? upstream.Put(target, headers, body.text, type)
                                                          : upstream.Post(target, headers, body.text, type);
    // No answer at all from the upstream becomes a 502; an error status from it is passed on as it
    // is.
    if (!result) {
        response.status = 502;
        return;
    }
    response.status = result->status;
    response.body = result->body;
    for (const auto& [name, value] : result->headers) {
        // These describe the upstream connection and its framing. The body is already complete
        // here, and this server sets its own framing when it sends it.
        if (name != "Content-Length" && name != "Transfer-Encoding" && name != "Connection") {
            response.headers.emplace(name, value);
        }
    }
}

// The answer's status and type kept, its body cut in half and followed by bytes no reader expects.
void FaultyProxy::Spoil(httplib::Response& response) const {
    // A body of 11 bytes keeps its first 5. An empty one still gets the extra bytes, so the result
    // is never empty.
    std::string spoiled = response.body.substr(0, response.body.size() / 2);
    spoiled += "\x01\xff{\"\x80]]";
    response.body = spoiled;
}

}  // namespace zibbo::testsupport
