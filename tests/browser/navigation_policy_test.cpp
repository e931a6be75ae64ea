#include "browser/navigation_policy.h"

#include <gtest/gtest.h>

namespace tnews
{
namespace
{

// Failed loads of the directory server's URLs get the program's page about it, so they are
// exactly the http(s) URLs the pane shows.
TEST(NavigationPolicyTest, PaneShowsOnlyLocalFilesAndTheDirectoryServer)
{
    using enum NavigationRoute;
    static constexpr const char* kServer = "localhost:8047";
    const struct
    {
        const char* url;
        NavigationRoute route;
        const char* host = kServer;
    } cases[] = {
        {"file:///opt/tnews/start.html", Pane},
        {"about:blank", Pane},
        {"http://localhost:8047/", Pane},
        {"http://tnewsuser:pw@localhost:8047/software/news/tnewsudb.php?region=usa", Pane},
        {"HTTP://u:p@LOCALHOST:8047/x", Pane},
        {"https://localhost:8047/x", Pane},
        {"http://News.Example.org/", Pane, "news.example.org"}, // no port: the scheme's own
        {"http://news.example.org:80/x", Pane, "news.example.org"},
        {"http://news.example.org:8080/", DefaultBrowser, "news.example.org"},
        {"http://[::1]:8047/", Pane, "[::1]:8047"},
        {"http://localhost/", DefaultBrowser}, // another port
        {"http://localhost:80470/", DefaultBrowser},
        {"http://127.0.0.1:8047/", DefaultBrowser}, // another host name
        {"http://localhost:8047.evil.org/", DefaultBrowser},
        {"http://localhost:8047@evil.org/", DefaultBrowser},
        {"http://evil.org\\@localhost:8047/", DefaultBrowser},
        {"http://evil.org/?localhost:8047", DefaultBrowser},
        {"https://www.houstonchronicle.com/", DefaultBrowser},
        {"mailto:editor@example.org", DefaultBrowser},
        {"javascript:alert(1)", Nowhere},
        {"data:text/html,<p>x</p>", Nowhere},
        {"ftp://localhost:8047/", Nowhere},
        {"http:localhost:8047", Nowhere},
        {"", Nowhere},
    };
    for (const auto& c : cases)
    {
        const std::string_view url = c.url;
        EXPECT_EQ(RouteNavigation(url, c.host), c.route) << url;
        const bool web = !url.starts_with("file:") && !url.starts_with("about:");
        EXPECT_EQ(IsDirectoryServerUrl(url, c.host), c.route == Pane && web) << url;
    }
}

} // namespace
} // namespace tnews
