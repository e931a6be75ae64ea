#include "browser/navigation_policy.h"

#include <gtest/gtest.h>

namespace tnews
{
namespace
{

TEST(NavigationPolicyTest, PaneShowsOnlyLocalFilesAndTheDirectoryServer)
{
    using enum NavigationRoute;
    const std::pair<const char*, NavigationRoute> cases[] = {
        {"file:///opt/tnews/start.html", Pane},
        {"about:blank", Pane},
        {"http://localhost:8047/", Pane},
        {"http://tnewsuser:pw@localhost:8047/software/news/tnewsudb.php?region=usa", Pane},
        {"HTTP://LOCALHOST:8047/x", Pane},
        {"https://localhost:8047/x", Pane},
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
    for (const auto& [url, route] : cases)
        EXPECT_EQ(RouteNavigation(url, "localhost:8047"), route) << url;
}

TEST(NavigationPolicyTest, HostWithoutPortMeansTheSchemesDefault)
{
    EXPECT_EQ(RouteNavigation("http://News.Example.org/", "news.example.org"),
              NavigationRoute::Pane);
    EXPECT_EQ(RouteNavigation("http://news.example.org:80/x", "news.example.org"),
              NavigationRoute::Pane);
    EXPECT_EQ(RouteNavigation("http://news.example.org:8080/", "news.example.org"),
              NavigationRoute::DefaultBrowser);
    EXPECT_EQ(RouteNavigation("http://[::1]:8047/", "[::1]:8047"), NavigationRoute::Pane);
}

// Failed loads of these get the program's page about the directory server.
TEST(NavigationPolicyTest, DirectoryServerUrlsAreThePanesWebPages)
{
    for (const char* url : {"HTTP://u:p@Localhost:8047/x", "https://localhost:8047/"})
        EXPECT_TRUE(IsDirectoryServerUrl(url, "localhost:8047")) << url;
    for (const char* url : {"file:///opt/tnews/start.html", "about:blank", "http://localhost/",
                            "http://evil.org/?localhost:8047", ""})
        EXPECT_FALSE(IsDirectoryServerUrl(url, "localhost:8047")) << url;
}

} // namespace
} // namespace tnews
