// The real tnews-server killed while readers post: every submission it acknowledged is in its
// store after a restart, and the store is intact.
#include "fixture_sources.h"
#include "server/corrections_store.h"
#include "server_process.h"
#include "test_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace tnews::server
{
namespace
{

constexpr int kClients = 50;
constexpr int kSubmissions = 1000;
constexpr int kKillAfter = kSubmissions / 2;

using testing::ServerProcess;

// tnews-server's arguments for the fixture catalogue, storing in `state`.
std::vector<std::string> Arguments(const std::filesystem::path& state)
{
    return {"--state", state.string(), "--data", testing::FixtureCataloguePath().string()};
}

// One request on a fresh connection from `source`, a loopback address of its own (the hourly
// limit counts by address); the whole answer, or "" when the server is gone.
std::string Exchange(int port, const std::string& source, const std::string& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string answer;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()))
    {
        char buffer[8192];
        for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return answer;
}

std::string Website(int n)
{
    return "https://paper-" + std::to_string(n) + ".example/";
}

TEST(CorrectionsDurabilityTest, EveryAcknowledgedSubmissionSurvivesSigkill)
{
    const catalogue::testing::TempFolder state;
    std::set<std::string> acknowledged;
    {
        ServerProcess server(Arguments(state.Path()), state.Path() / "first.log");
        ASSERT_GT(server.Port(), 0) << "the server did not start";
        std::mutex mutex;
        std::atomic<int> next{0};
        std::atomic<bool> killed{false};
        const auto client = [&]
        {
            for (int n; (n = next++) < kSubmissions && !killed;)
            {
                const std::string body = "name=Paper+" + std::to_string(n) +
                                         "&town=Austin&website=" + Website(n);
                const std::string source = "127.1." + std::to_string(n / 10 / 250) + "." +
                                           std::to_string(n / 10 % 250 + 1);
                const std::string answer = Exchange(
                    server.Port(), source,
                    "POST /software/news/suggest.php?region=usa&state=Texas HTTP/1.1\r\n"
                    "Host: 127.0.0.1\r\nConnection: close\r\n"
                    "Authorization: Basic dG5ld3N1c2VyOnFzZWw0N3QydnliOHJkbw==\r\n"
                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body);
                if (!answer.starts_with("HTTP/1.1 200 ") ||
                    answer.find("Thank you") == std::string::npos)
                    continue;
                std::lock_guard lock(mutex);
                acknowledged.insert(Website(n));
                if (acknowledged.size() == kKillAfter)
                {
                    server.Stop(SIGKILL);
                    killed = true;
                }
            }
        };
        std::vector<std::thread> clients;
        for (int i = 0; i < kClients; ++i)
            clients.emplace_back(client);
        for (std::thread& thread : clients)
            thread.join();
        ASSERT_TRUE(killed) << "only " << acknowledged.size() << " acknowledged";
    }
    {
        // A restart recovers the store, and a stop after it is clean.
        ServerProcess restarted(Arguments(state.Path()), state.Path() / "second.log");
        ASSERT_GT(restarted.Port(), 0) << "the server did not start on the store it left";
        EXPECT_EQ(restarted.Stop(SIGTERM), 0);
    }
    CorrectionsStore store(state.Path(), StoreOptions{.create = false});
    std::set<std::string> stored;
    for (const CorrectionItem& item : store.OpenItems())
        stored.insert(item.submissions.front().website);
    for (const std::string& website : acknowledged)
        EXPECT_TRUE(stored.contains(website)) << website << " was acknowledged and lost";

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((state.Path() / kCorrectionsFileName).c_str(), &db), SQLITE_OK);
    std::string check;
    sqlite3_exec(db, "PRAGMA integrity_check",
                 [](void* result, int, char** values, char**)
                 {
                     *static_cast<std::string*>(result) += values[0];
                     return 0;
                 },
                 &check, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(check, "ok");
}

} // namespace
} // namespace tnews::server
