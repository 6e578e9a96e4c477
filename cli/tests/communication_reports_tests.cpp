// Whole-process runs of the blog, communicators, communication-assessment
// and group-talk reports through velk, in HTML and text, over networks
// written here. Every HTML page written is checked for nesting and links
// and, with VELK_COMMUNICATION_RUN_PAGES_DIR set (the CTest step
// communication_run_pages_write), kept in a subfolder of that folder for
// the headless-Chromium step that follows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

// Passed to keepInFolderOf for the pages and read again in communicationExpect for the expectation
// file, so both use the same folder. The page keys in that file are relative to it, which is why
// each run also has its own subfolder name.
const char* const kCommunicationPagesVariable = "VELK_COMMUNICATION_RUN_PAGES_DIR";
const char* const kCommunicationMeasures = "<measures allMeasures=\"true\"/>";
// A blog-site id that would be markup if it reached a page unescaped.
const std::string kMarkupSite = "<b>s</b>";

// Expectations for the browser step, per page relative to the kept folder;
// written once all runs of the file are done.
std::map<std::string, std::string>& communicationExpectations()
{
    // Built on the first call and shared by every test in this process. The map holds one entry
    // per page and iterates in page order, so the file written from it does not depend on the
    // order the tests ran in.
    static std::map<std::string, std::string> entries;
    return entries;
}

// Records one page and rewrites the whole file from all entries recorded so far, so the file is
// complete JSON after each call and the last call leaves the full set. The entries live in memory
// only, so the tests that record pages have to share a process. `entry` must already be a JSON
// object, because it is written as it stands; only the page name is quoted here.
void communicationExpect(const std::string& page, const std::string& entry)
{
    const char* folder = std::getenv(kCommunicationPagesVariable);
    // With the variable unset or empty nothing is recorded and no file is written, so an ordinary
    // test run leaves nothing behind here.
    if (folder == nullptr || *folder == '\0') return;
    communicationExpectations()[page] = entry;
    std::ofstream out(fs::path(folder) / "browser-folder-expect.json");
    out << "{";
    bool first = true;
    for (const auto& [name, value] : communicationExpectations()) {
        // The separator goes before each entry except the first, since JSON allows no comma after
        // the last one.
        out << (first ? "" : ",\n") << test_support::json(name) << ": " << value;
        first = false;
    }
    out << "}\n";
}

// The id doubles as the file name, so "blog" is read back as blog.html and blog.txt, and
// "Communicators" keeps its capital in the file names. `extra` goes in as raw XML after the
// formats, so callers must escape the values inside it themselves.
std::string communicationReport(const std::string& id, const std::string& extra = "")
{
    return "<report id=\"" + xmlAttribute(id) + "\" filename=\"" + xmlAttribute(id) +
           "\"><formats><format>html</format><format>text</format></formats>" + extra + "</report>";
}

// Bloggers, blog sites (one with a markup-bearing id) and posts with their
// languages and dates; node-set ids apart from their types.
std::string blogNetworkXml()
{
    NodeClass bloggers{"agent", {"alice", "bob", "carol"}, "Blogger"};
    NodeClass sites{"organization", {"SiteA", kMarkupSite}, "BlogSite"};
    NodeClass posts{"event", {"p1", "p2", "p3", "p4"}, "Post"};
    // The languages decide the chart labels expected in BlogRun: en twice, fr and de once each
    // over the whole network, but only en (p3) and de (p4) on the markup-bearing site. Changing a
    // language here or a post's site below means changing those labels too.
    posts.attributes = {
        {"language", "text", true, {{"p1", {"en"}}, {"p2", {"fr"}}, {"p3", {"en"}}, {"p4", {"de"}}}},
        {"date", "date", true, {{"p1", {"2014-03-01"}}, {"p2", {"2013-12-31"}}, {"p3", {"2015-01-01"}}, {"p4", {"2016-02-02"}}}}};
    // Each pair runs from the source set to the target set. Alice is linked to both sites, while
    // carol wrote p4 on the markup-bearing site without having a Blogger x BlogSite link of her
    // own.
    return dynetmlXml(
        "blognet", {bloggers, sites, posts},
        {{"Post x BlogSite", "Post", "BlogSite", {{"p1", "SiteA"}, {"p2", "SiteA"}, {"p3", kMarkupSite}, {"p4", kMarkupSite}}},
         {"Blogger x BlogSite", "Blogger", "BlogSite", {{"alice", "SiteA"}, {"bob", "SiteA"}, {"alice", kMarkupSite}}},
         {"Blogger x Post", "Blogger", "Post", {{"alice", "p1"}, {"bob", "p2"}, {"alice", "p3"}, {"carol", "p4"}}}});
}

// People who talk by e-mail and in meetings, know things, and radios that
// link; `snapshot` 2 drops and adds links.
std::string organisationXml(const std::string& id, int snapshot)
{
    // Two separate directed triangles, ann-ben-cy and dee-eve-fay. Gus has no e-mail at all and is
    // reached only through the meetings.
    std::vector<std::pair<std::string, std::string> > email = {{"ann", "ben"}, {"ben", "cy"}, {"cy", "ann"},
                                                              {"dee", "eve"}, {"eve", "fay"}, {"fay", "dee"}};
    // The only difference between the snapshots: this link joins the two triangles. Any value
    // other than 2 gives the first form.
    if (snapshot == 2) email.push_back({"cy", "dee"});
    return dynetmlXml(id,
                      {{"agent", {"ann", "ben", "cy", "dee", "eve", "fay", "gus"}, "People"},
                       {"knowledge", {"boats", "cranes", "tides"}, "Skills"},
                       {"resource", {"r1", "r2", "r3", "r4"}, "Radios"}},
                      {{"email", "People", "People", email},
                       {"meetings", "People", "People", {{"ann", "dee"}, {"gus", "ann"}}},
                       {"knows", "People", "Skills", {{"ann", "boats"}, {"ben", "boats"}, {"cy", "cranes"}, {"dee", "tides"}}},
                       {"radio links", "Radios", "Radios", {{"r1", "r2"}, {"r2", "r3"}, {"r3", "r4"}}}});
}

// Ties a run to its subfolder, so that the folder its pages are kept in and the keys handed to
// communicationExpect come from the same name.
class CommunicationRun : public ReportRun {
public:
    // The parameter hides the member of the same name: in the initializer the outer `sub` is the
    // member and the inner one the parameter, and the body reads the parameter.
    explicit CommunicationRun(const std::string& sub) : ReportRun("velk_communication"), sub(sub)
    {
        keepInFolderOf(kCommunicationPagesVariable, sub);
    }
    // Gives the key under which a kept page is expected, for example "blog/blog.html" for the main
    // page of BlogRun.
    std::string page(const std::string& name) const { return sub + "/" + name; }
    std::string sub;
};

TEST(CommunicationReports, BlogRun)
{
    CommunicationRun run("blog");
    run.network("blognet.xml", blogNetworkXml());
    // The site id is escaped to be a valid attribute value; once parsed it is again the id used in
    // blogNetworkXml, which it has to match.
    const std::string parameters = "<parameters><blogsites><site id=\"SiteA\"/><site id=\"" +
                                   xmlAttribute(kMarkupSite) + "\"/></blogsites></parameters>";
    // Fatal on failure, because everything below reads files that only a finished run writes.
    ASSERT_EQ(run.velk({"blognet"}, kCommunicationMeasures, communicationReport("blog", parameters)), 0)
        << run.console;
    const std::string html = run.read("blog.html");
    const std::string text = run.read("blog.txt");
    EXPECT_TRUE(contains(text, "Nodeset Summary")) << text;
    EXPECT_TRUE(contains(text, "Network Summary"));
    EXPECT_TRUE(contains(html, "Distribution of languages in Posts"));
    EXPECT_TRUE(contains(html, "&lt;b&gt;s&lt;/b&gt;")) << html;
    EXPECT_FALSE(contains(html, kMarkupSite));
    // The child pages, named after the ids as written, and the chart
    // scripts, all inside the run's folder.
    EXPECT_TRUE(run.exists("blog_blogsite-SiteA.html"));
    // Each character of the id that is markup becomes an underscore: in "<b>s</b>" the <, > and /
    // are replaced one by one, which gives "_b_s__b_". The chart script of this site uses the same
    // form.
    EXPECT_TRUE(run.exists("blog_blogsite-_b_s__b_.html"));
    EXPECT_TRUE(run.exists("blog_blogsite-SiteA.txt"));
    EXPECT_TRUE(run.exists("blog-blognet-post-language-bar-chart.js"));
    EXPECT_TRUE(run.exists("blog-blognet-SiteA-post-language-bar-chart.js"));
    EXPECT_TRUE(run.exists("blog-blognet-_b_s__b_-post-language-bar-chart.js"));
    const std::string site = run.read("blog_blogsite-_b_s__b_.html");
    EXPECT_TRUE(contains(site, "Details for Blog Site: &lt;b&gt;s&lt;/b&gt;")) << site;
    run.checkPages();
    // The browser step looks at the rendered page, where the escaped id is displayed as its
    // literal characters, hence the raw kMarkupSite here although the HTML source must not contain
    // it. The labels are the three languages of p1 to p4 in alphabetical order.
    communicationExpect(run.page("blog.html"),
                        "{\"texts\": " + test_support::jsonList({kMarkupSite, "Bloggers with the most posts"}) +
                            ", \"charts\": {\"blog-blognet-post-language-bar-chart\": {\"labels\": " +
                            test_support::jsonList({"de", "en", "fr"}) + ", \"datasets\": [null]}}}");
    // Only p3 (en) and p4 (de) belong to this site, so fr is absent from its labels.
    communicationExpect(run.page("blog_blogsite-_b_s__b_.html"),
                        "{\"texts\": " + test_support::jsonList({"Details for Blog Site: " + kMarkupSite}) +
                            ", \"charts\": {\"blog-blognet-_b_s__b_-post-language-bar-chart\": {\"labels\": " +
                            test_support::jsonList({"de", "en"}) + ", \"datasets\": [null]}}}");
}

TEST(CommunicationReports, CommunicatorsOneNetwork)
{
    CommunicationRun run("communicators-one");
    run.network("org1.xml", organisationXml("org1", 1));
    ASSERT_EQ(run.velk({"org1"}, kCommunicationMeasures, communicationReport("Communicators")), 0) << run.console;
    const std::string text = run.read("Communicators.txt");
    // find gives npos, the largest value, for text that is absent, so a document without the
    // e-mail section fails this comparison.
    EXPECT_LT(text.find("Network email"), text.find("Network meetings")) << text;
    EXPECT_TRUE(contains(text, "Measures computed on the entire input network."));
    EXPECT_TRUE(contains(run.read("Communicators.html"), "Network meetings"));
    run.checkPages();
}

TEST(CommunicationReports, CommunicatorsComparison)
{
    CommunicationRun run("communicators-two");
    run.network("org1.xml", organisationXml("org1", 1));
    run.network("org2.xml", organisationXml("org2", 2));
    ASSERT_EQ(run.velk({"org1", "org2"}, kCommunicationMeasures, communicationReport("communicators")), 0)
        << run.console;
    // One HTML page with both networks side by side per graph; the text
    // document of each network.
    const std::string html = run.read("communicators.html");
    const std::size_t email = html.find("Network email");
    ASSERT_NE(email, std::string::npos) << html;
    // Searching from the e-mail heading onwards keeps a network name in the page's title or
    // introduction from satisfying the check.
    EXPECT_NE(html.find("org1", email), std::string::npos);
    EXPECT_NE(html.find("org2", email), std::string::npos);
    const std::string text = run.read("communicators.txt");
    const std::size_t first = text.find("Input data: org1");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find("Input data: org2", first), std::string::npos) << text;
    run.checkPages();
    communicationExpect(run.page("communicators.html"),
                        "{\"texts\": " + test_support::jsonList({"Network email", "Network meetings"}) + "}");
}

TEST(CommunicationReports, CommunicationAssessmentRun)
{
    CommunicationRun run("assessment");
    run.network("org1.xml", organisationXml("org1", 1));
    // Written out rather than built by communicationReport, because the description stands before
    // the formats and the file name differs from the id: the output is assessment.html and
    // assessment.txt.
    const std::string report =
        "<report id=\"communicationassessment\" filename=\"assessment\"><description>The harbour radios.</description>"
        "<formats><format>html</format><format>text</format></formats></report>";
    ASSERT_EQ(run.velk({"org1"}, kCommunicationMeasures, report), 0) << run.console;
    const std::string text = run.read("assessment.txt");
    // These comparisons fix the order of the document: the description first, then catastrophic
    // failure, injected and relayed communication.
    EXPECT_LT(text.find("The harbour radios."), text.find("Catastrophic Failure")) << text;
    EXPECT_LT(text.find("Catastrophic Failure"), text.find("Reliability of Injected Communication"));
    EXPECT_LT(text.find("Reliability of Injected Communication"), text.find("Reliability of Relayed Communication"));
    EXPECT_TRUE(contains(run.read("assessment.html"), "Catastrophic Failure"));
    run.checkPages();
}

TEST(CommunicationReports, GroupTalkRun)
{
    CommunicationRun run("grouptalk");
    run.network("org1.xml", organisationXml("org1", 1));
    // The id is in capitals to show that letter case does not matter in choosing the report, while
    // the file name stays in lower case for the reads below.
    const std::string report =
        "<report id=\"GROUPTALK\" filename=\"grouptalk\"><formats><format>html</format><format>text</format>"
        "</formats></report>";
    ASSERT_EQ(run.velk({"org1"}, kCommunicationMeasures, report), 0) << run.console;
    const std::string text = run.read("grouptalk.txt");
    EXPECT_TRUE(contains(text, "Group 1")) << text;
    // These are the two People x People networks of organisationXml, in the order they are written
    // there.
    EXPECT_TRUE(contains(text, "Communication graphs used: email, meetings")) << text;
    const std::string html = run.read("grouptalk.html");
    EXPECT_TRUE(contains(html, "Entropy of knowledge across agents")) << html;
    run.checkPages();
    communicationExpect(run.page("grouptalk.html"),
                        "{\"texts\": " + test_support::jsonList({"Group 1", "Entropy of agents across knowledge"}) +
                            "}");
}

}  // namespace
