#include "host/net/Completions.h"
#include "host/net/HttpClient.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

// HttpClient in the browser: each request is one fetch() of the page, which the browser runs
// beside the frame loop. Its answer is only queued when it arrives; completions run from Step(),
// as on the desktop. A request names its headers in lines ("name\nvalue\n..."); the browser itself
// refuses a header that would smuggle another one (a line break, a NUL) and the request then fails.

namespace Quorvane::Host {

struct HttpClient::Transfer {
    explicit Transfer(HttpRequest what, HttpDone completion) : request(std::move(what)), done(std::move(completion)) {}
    HttpRequest request;
    HttpDone done;
    bool started = false;
};

} // namespace Quorvane::Host

namespace {

// Starts a fetch; when it ends, the page calls quorvane_fetch_done with the answer (the bytes in
// memory the page allocated, freed by the client) unless the request was cancelled before.
// Redirects are not followed: the page reports them as failures. (The JavaScript keeps its own
// layout: clang-format would break its arrows and comparisons.)
// clang-format off
EM_JS(void, quorvane_fetch_start,
      (void* client, double id, const char* method, const char* url, const char* headers, const char* body,
       int bodyLength, double timeoutMs, double maxBytes),
      {
          const fetches = Module.quorvaneFetches || (Module.quorvaneFetches = new Map());
          const controller = new AbortController();
          let timedOut = false;
          const timer = setTimeout(() => {
              timedOut = true;
              controller.abort();
          }, timeoutMs);
          fetches.set(id, controller);
          const finish = (status, bytes, failure) => {
              clearTimeout(timer);
              if (!fetches.delete(id)) {
                  return; // cancelled
              }
              const length = bytes ? bytes.length : 0;
              const data = _malloc(Math.max(length, 1));
              if (bytes) {
                  HEAPU8.set(bytes, data);
              }
              const failureText = allocateUTF8(failure);
              _quorvane_fetch_done(client, id, status, data, length, failureText);
          };
          const methodText = UTF8ToString(method);
          const lines = UTF8ToString(headers).split("\n");
          const init = {
              method: methodText,
              headers: [],
              signal: controller.signal,
              redirect: "manual",
              credentials: "same-origin",
              cache: "no-store"
          };
          for (let i = 0; i + 1 < lines.length; i += 2) {
              init.headers.push([lines[i], lines[i + 1]]);
          }
          if (methodText !== "GET" && methodText !== "HEAD") {
              init.body = HEAPU8.slice(body, body + bodyLength);
          }
          let started;
          try {
              started = fetch(UTF8ToString(url), init);
          } catch (error) {
              started = Promise.reject(error);
          }
          started
              .then(async (response) => {
                  if (response.type === "opaqueredirect") {
                      finish(0, null, "redirect not followed");
                      return;
                  }
                  if (Number(response.headers.get("Content-Length") || 0) > maxBytes) {
                      controller.abort();
                      finish(0, null, "answer too large");
                      return;
                  }
                  const bytes = new Uint8Array(await response.arrayBuffer());
                  if (bytes.length > maxBytes) {
                      finish(0, null, "answer too large");
                      return;
                  }
                  finish(response.status, bytes, "");
              })
              .catch((error) => finish(0, null, timedOut ? "timed out" : String(error)));
      });

EM_JS(void, quorvane_fetch_cancel, (double id), {
    const fetches = Module.quorvaneFetches;
    const controller = fetches && fetches.get(id);
    if (controller) {
        fetches.delete(id);
        controller.abort();
    }
});
// clang-format on

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void quorvane_fetch_done(void* client, double id, int status, char* data, int length,
                                                         char* failure) {
    Quorvane::Host::HttpResponse response;
    response.connected = status != 0;
    response.status = status;
    response.body.assign(data, size_t(length));
    response.failure = failure;
    std::free(data);
    std::free(failure);
    static_cast<Quorvane::Host::HttpClient*>(client)->Finished(Quorvane::Host::HttpRequestId(id), std::move(response));
}

namespace Quorvane::Host {

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    for (const auto& [id, transfer] : _transfers) {
        if (transfer->started) {
            quorvane_fetch_cancel(double(id));
        }
    }
}

HttpRequestId HttpClient::Send(HttpRequest request, HttpDone done) {
    const HttpRequestId id = _nextId++;
    _transfers.emplace(id, std::make_unique<Transfer>(std::move(request), std::move(done)));
    _waiting.push_back(id);
    return id;
}

void HttpClient::Cancel(HttpRequestId id) {
    const auto found = _transfers.find(id);
    if (found == _transfers.end()) {
        return;
    }
    if (found->second->started) {
        quorvane_fetch_cancel(double(id));
    }
    _transfers.erase(found);
}

void HttpClient::Finished(HttpRequestId id, HttpResponse response) { _finished.emplace_back(id, std::move(response)); }

void HttpClient::Step() {
    const auto deadline = Clock::now() + StepBudget;
    for (size_t started = 0; started < StartsPerStep && !_waiting.empty();) {
        const HttpRequestId id = _waiting.front();
        _waiting.pop_front();
        const auto found = _transfers.find(id);
        if (found == _transfers.end()) {
            continue; // cancelled before it started
        }
        Transfer& transfer = *found->second;
        std::string headers;
        for (const auto& [name, value] : transfer.request.headers) {
            headers += name + '\n' + value + '\n';
        }
        transfer.started = true;
        quorvane_fetch_start(this, double(id), transfer.request.method.c_str(), transfer.request.url.c_str(),
                             headers.c_str(), transfer.request.body.data(), int(transfer.request.body.size()),
                             double(transfer.request.timeoutSeconds) * 1000.0, double(MaxBodyBytes));
        ++started;
    }
    Detail::RunCompletions(_transfers, _finished, deadline, true);
}

} // namespace Quorvane::Host
