// The main window on the platform's real web engine, against a loopback server that demands
// Basic authentication, as the directory server does.
#include "challenging_server.h"
#include "gui_support.h"

#include "browser/error_pages.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>

namespace tnews
{
namespace
{

namespace fs = std::filesystem;
using Params = std::multimap<std::string, std::string>;

class WebViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A program folder whose name needs escaping in a URL in every way it can.
        fs::create_directories(folder);
        std::ofstream(folder / "start.html") << "<!DOCTYPE html><title>Start page</title><p>start";
        form = MakeEngineForm(server.Host(), folder.string(), // UTF-8 bytes here
                              [this](const std::string& url)
                              {
                                  launched.push_back(url);
                                  return browserStarts;
                              });
        form->Show();
        view = Find<wxWebView>(form, "WebBrowser1");
    }
    void TearDown() override
    {
        form->Destroy();
        HandleEvents(std::chrono::milliseconds(50));
        fs::remove_all(folder);
    }
    bool WaitForTitle(const char* title)
    {
        return WaitFor([&] { return !view->IsBusy() && view->GetCurrentTitle() == title; });
    }
    void Click(const char* selector)
    {
        view->RunScript("document.querySelector(\"" + wxString(selector) + "\").click()");
    }

    ChallengingServer server;
    const fs::path folder =
        fs::temp_directory_path() / fs::u8path("tnews a#b%c S\xC3\xA9n\xC3\xA9gal");
    Form1* form = nullptr;
    wxWebView* view = nullptr;
    std::vector<std::string> launched;
    bool browserStarts = true;
};

TEST_F(WebViewTest, ListingAndSearchReachTheServerWithCredentials)
{
    ASSERT_TRUE(WaitForTitle("Start page")) << ToUtf8(view->GetCurrentURL());
    SendMenu(form, kMenuUSA);
    Find<wxChoice>(form, "Combo1")->SetSelection(45);
    form->Combo1_Click();
    ASSERT_TRUE(WaitForTitle("Listing"));
    // What a user could type that a URL would otherwise bend: "&", "#", "+", "%", blanks at
    // both ends, letters beyond ASCII.
    const std::string typed = "  fish&chips C# a+b 100% S\xC3\xA9n\xC3\xA9gal  ";
    Find<wxTextCtrl>(form, "Text1")->SetValue(FromUtf8(typed));
    form->KSearch_Click();
    ASSERT_TRUE(WaitFor([&] { return server.ReceivedSoFar().size() >= 2; }));

    const auto received = server.ReceivedSoFar();
    const Params asked[] = {{{"region", "usa"}, {"state", "Texas"}},
                            {{"region", "usa"}, {"skwords", typed}}};
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(received[i].path, "/software/news/tnewsudb.php");
        EXPECT_EQ(received[i].params, asked[i]);
        EXPECT_EQ(received[i].authorization, "Basic dG5ld3N1c2VyOnFzZWw0N3QydnliOHJkbw==");
    }
}

TEST_F(WebViewTest, PagesElsewhereOpenInTheDefaultBrowser)
{
    server.SetPage("<!DOCTYPE html><title>Links</title>"
                   "<a id=away href='http://example.invalid/paper'>away</a>"
                   "<a id=blank target=_blank href='http://example.invalid/new'>new</a>"
                   "<a id=home href='/software/news/other'>home</a>");
    form->Updates_Click();
    ASSERT_TRUE(WaitForTitle("Links"));
    Click("#away");
    Click("#blank");
    ASSERT_TRUE(WaitFor([&] { return launched.size() >= 2; }));
    EXPECT_EQ(launched, (std::vector<std::string>{"http://example.invalid/paper",
                                                  "http://example.invalid/new"}));
    EXPECT_EQ(view->GetCurrentTitle(), "Links"); // the pane kept its page

    // A link within the directory server stays in the pane.
    server.SetPage("<!DOCTYPE html><title>Other</title>");
    Click("#home");
    EXPECT_TRUE(WaitForTitle("Other"));
    form->TaviOrlund_Click();
    EXPECT_EQ(launched, (std::vector<std::string>{"http://example.invalid/paper",
                                                  "http://example.invalid/new",
                                                  "http://" + server.Host() + "/"}));
    EXPECT_EQ(view->GetCurrentTitle(), "Other");
}

// Records every message wx would show and every dialog that would wait for a click.
class MessageRecorder : public wxLog, public wxModalDialogHook
{
public:
    MessageRecorder() : m_previous(wxLog::SetActiveTarget(this)) { Register(); }
    ~MessageRecorder() override
    {
        Unregister();
        wxLog::SetActiveTarget(m_previous);
    }
    std::vector<std::string> messages;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override
    {
        messages.push_back(ToUtf8(text));
    }
    int Enter(wxDialog*) override
    {
        messages.push_back("a dialog");
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    wxLog* m_previous;
};

TEST_F(WebViewTest, WithoutABrowserThePaneGivesTheAddressAndTheWayBack)
{
    const std::string paper = "http://example.invalid/paper?a=1&b=2";
    server.SetPage("<!DOCTYPE html><title>Listing</title><a href='" + paper + "'>paper</a>");
    form->Updates_Click();
    ASSERT_TRUE(WaitForTitle("Listing"));
    MessageRecorder recorder;
    browserStarts = false;
    Click("a");
    ASSERT_TRUE(WaitForTitle("No web browser is set up"));
    const std::string page = PageSource(view);
    EXPECT_NE(page.find("<p class=\"address\">" + EscapeHtml(paper) + "</p>"), std::string::npos)
        << page;
    // The way back is the page the program asked for, credentials and all.
    EXPECT_NE(page.find("<a href=\"http://tnewsuser:hup39zk5wcaj7fen@" + server.Host() +
                        "/updates/tnewss.php?version=6.1.3\">"),
              std::string::npos)
        << page;
    const std::size_t before = server.ReceivedSoFar().size();
    Click("a");
    EXPECT_TRUE(WaitForTitle("Listing"));
    EXPECT_EQ(server.ReceivedSoFar().size(), before + 1);

    // The system's own launcher, on a system without a browser, says nothing of its own.
    const std::string path = std::getenv("PATH");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    const std::string data = dataDirs ? dataDirs : "";
    setenv("PATH", folder.c_str(), 1);
    setenv("XDG_DATA_DIRS", folder.c_str(), 1);
    EXPECT_FALSE(SystemDefaultBrowser()("http://example.invalid/"));
    setenv("PATH", path.c_str(), 1);
    dataDirs ? setenv("XDG_DATA_DIRS", data.c_str(), 1) : unsetenv("XDG_DATA_DIRS");
    HandleEvents();
    EXPECT_EQ(recorder.messages, std::vector<std::string>{});
}

} // namespace
} // namespace tnews
