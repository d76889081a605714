/*
 * Runs HTTP requests on one background thread with curl's multi interface and hands the answers to
 * the main loop. Send wraps a request in a Job and queues it, starting the thread if none runs;
 * the thread takes queued jobs, drives their transfers and posts each result through MainThread. A
 * Job has one owner throughout: the incoming list, then the active list, then the step that
 * finishes it. Shutdown joins the thread and drops unfinished jobs without calling back, and a
 * later Send starts a new thread.
 */
#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "base/Trim.h"
#include "engine/core/MainThread.h"
#include "engine/core/Reset.h"

namespace engine {

// Compares names without regard to case and returns the first match when a header is repeated.
std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   // tolower is undefined for negative values other than EOF, hence the casts from
                   // a possibly signed char.
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    for (auto& [k, v] : headers)
        if (same(k, name)) return v;
    return std::nullopt;
}

namespace {

constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

// Everything curl points into during a transfer: the URL and body, the header list, the error
// buffer and the response. It stays on the heap at one address, so moving the unique_ptr between
// lists leaves those pointers valid.
struct Job {
    HttpRequest request;
    Http::Callback done;
    HttpResponse response;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::size_t headerBytes = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    ~Job() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    std::size_t n = size * count;
    // The limit is checked before appending: with a limit of 1000 and 900 bytes stored, a chunk of
    // 200 is refused whole. tooLarge lets Complete tell this abort from other write errors.
    if (job->response.body.size() + n > job->request.maxResponseBytes) {
        job->tooLarge = true;
        return 0;  // aborts the transfer
    }
    job->response.body.append(data, n);
    return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    std::size_t n = size * count;
    job->headerBytes += n;
    // The count runs across redirects, since a new status line clears the headers but not
    // headerBytes. Returning 0 aborts the transfer, which Complete reports with curl's own error
    // text.
    if (job->headerBytes > kMaxHeaderBytes) return 0;
    std::string_view line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        job->response.headers.clear();  // a new answer (after a redirect or a 100 Continue)
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        job->response.headers.emplace_back(base::Trim(line.substr(0, colon)), base::Trim(line.substr(colon + 1)));
    }
    return n;
}

class Network {
public:
    ~Network() { Shutdown(); }

    void Send(std::unique_ptr<Job> job) {
        // curl's global setup has to come before the first handle is made, and the once flag keeps
        // it to a single run across restarts of the thread.
        std::call_once(globalInit_, [] {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            static const ResetHook hook{[] { Http::Shutdown(); }};
        });
        {
            // The lock is held while the thread starts, so its first pass through Run waits until
            // the job is in the list.
            std::lock_guard lock(mutex_);
            if (!running_) {
                multi_ = curl_multi_init();
                stop_ = false;
                running_ = true;
                thread_ = std::thread([this] { Run(); });
            }
            incoming_.push_back(std::move(job));
            // Cuts short the poll in Run, which could otherwise leave the job waiting for up to a
            // second.
            curl_multi_wakeup(multi_);
        }
    }

    void Shutdown() {
        {
            std::lock_guard lock(mutex_);
            if (!running_) return;
            stop_ = true;
        }
        // The lock is released by now because Run needs it to see stop_; joining while holding it
        // would deadlock.
        curl_multi_wakeup(multi_);
        thread_.join();
        // Raised after the join, so no answer from the old thread can carry the new number. An
        // answer stamped 3 finds 4 here and is skipped.
        ++generation_;  // answers already posted to the main loop are dropped when they arrive
        // Handles leave the multi handle before clearing the list destroys the jobs, whose
        // destructors clean up the easy handles.
        for (auto& j : active_) curl_multi_remove_handle(multi_, j->easy);
        active_.clear();
        incoming_.clear();
        curl_multi_cleanup(multi_);
        multi_ = nullptr;
        running_ = false;
    }

    std::atomic<std::uint64_t>& generation() { return generation_; }

private:
    void Start(std::unique_ptr<Job> job) {
        Job* j = job.get();
        const HttpRequest& r = j->request;
        j->easy = curl_easy_init();
        CURL* e = j->easy;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, j);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // A quit does not wait for a name lookup still in flight (seconds when the resolver is unreachable).
        curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // At least 1 ms, because curl reads 0 as its default connect timeout here and as no time
        // limit at all in the next option.
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, r.connectTimeoutMs)));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, r.timeoutMs)));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, j);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, j);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, j->errorText);
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "blockpuzzle");
        if (r.followRedirects) {
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        }
        if (r.method == HttpMethod::Head) curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        if (r.method == HttpMethod::Post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // curl does not copy the body, so it reads from the Job's own request, which outlives
            // the transfer.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        }
        for (auto& [k, v] : r.headers) j->headerList = curl_slist_append(j->headerList, (k + ": " + v).c_str());
        if (j->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, j->headerList);
        if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
            j->response.error = "the request could not be started";
            // A failed start takes the same path as a finished transfer, so the callback still
            // comes through the main loop and not from inside Send.
            Finish(std::move(job));
            return;
        }
        active_.push_back(std::move(job));
    }

    // Takes the message's fields by value, as curl's message does not survive removing the handle.
    void Complete(CURL* easy, CURLcode result) {
        auto it = std::find_if(active_.begin(), active_.end(), [easy](auto& j) { return j->easy == easy; });
        if (it == active_.end()) return;
        std::unique_ptr<Job> job = std::move(*it);
        active_.erase(it);
        curl_multi_remove_handle(multi_, easy);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // CURLE_OK means that an answer arrived, whatever its status: a 404 lands here with an
        // empty error. Other failures report status 0, except an oversized answer, which keeps the
        // one it received.
        if (result == CURLE_OK) {
            job->response.status = static_cast<int>(status);
        } else if (job->tooLarge) {
            job->response.error = "the answer is larger than " + std::to_string(job->request.maxResponseBytes) + " bytes";
            job->response.status = static_cast<int>(status);
        } else {
            job->response.error = curl_easy_strerror(result);
            if (job->errorText[0]) job->response.error += std::string(": ") + job->errorText;
            job->response.status = 0;
        }
        Finish(std::move(job));
    }

    void Finish(std::unique_ptr<Job> job) {
        job->response.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - job->start).count();
        std::uint64_t gen = generation_.load();
        // Shared pointers make the closure copyable, and copies of it share one response and one
        // callback.
        auto response = std::make_shared<HttpResponse>(std::move(job->response));
        auto done = std::make_shared<Http::Callback>(std::move(job->done));
        // A channel of its own: its answers come in their own order, apart from other threads' posts.
        MainThread::Post([this, gen, response, done] {
            if (gen == generation_.load() && *done) (*done)(*response);
        }, "http");
    }

    // Each pass takes the new jobs, advances all transfers, collects the finished ones and then
    // sleeps until there is socket activity, a wakeup or a second has passed.
    void Run() {
        for (;;) {
            std::vector<std::unique_ptr<Job>> fresh;
            {
                std::lock_guard lock(mutex_);
                if (stop_) return;
                // The swap keeps the lock short: jobs are started after it is released, so Send
                // does not wait for curl's setup.
                fresh.swap(incoming_);
            }
            for (auto& j : fresh) Start(std::move(j));
            int stillRunning = 0;
            curl_multi_perform(multi_, &stillRunning);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
                if (msg->msg == CURLMSG_DONE) Complete(msg->easy_handle, msg->data.result);
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    std::once_flag globalInit_;
    std::mutex mutex_;
    bool running_ = false;
    bool stop_ = false;
    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::vector<std::unique_ptr<Job>> incoming_;  // guarded by mutex_
    std::vector<std::unique_ptr<Job>> active_;    // network thread only (main thread after the join)
    std::atomic<std::uint64_t> generation_{0};
};

Network& Net() {
    static Network net;
    return net;
}

}  // namespace

void Http::Send(HttpRequest request, Callback done) {
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->done = std::move(done);
    Net().Send(std::move(job));
}

void Http::Get(std::string url, Callback done) {
    HttpRequest r;
    r.url = std::move(url);
    Send(std::move(r), std::move(done));
}

void Http::Post(std::string url, std::string body, HttpHeaders headers, Callback done) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = std::move(url);
    r.body = std::move(body);
    r.headers = std::move(headers);
    Send(std::move(r), std::move(done));
}

void Http::Shutdown() { Net().Shutdown(); }

}  // namespace engine
