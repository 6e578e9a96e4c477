/*
 * Prints a blog network as a text report: a node set table, degree statistics, a language chart,
 * optional detail pages per blog site, and ranked tables. init counts languages and blogger links
 * once per network and files the results under the address of its cache. appendText copies the
 * filed counts back into the members before it prints, because the print methods read those
 * members or get them passed on. init therefore has to run before appendText for the same cache,
 * and close ends the life of the filed entry. Node sets and graphs that the network lacks are
 * skipped rather than treated as errors.
 */
#include "velk/reports/text/velkreports_blog.h"

#include <tinyxml.h>

#include <algorithm>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/measures/degree.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/statistics/statistics.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/attributes/attributes.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/unique_file_names.h"

using velk::utils::OutStream;
namespace blog = report::blog;

namespace {

// The chart's name part: trimmed, blanks as "_", then made safe for a file
// name (it comes from network and blog-site ids).
std::string blogChartNamePart(const std::string& name)
{
    return velk::sanitizeChartNamePart(name);
}

// The node's value as text, when it has one: a text column answers for
// every node, so only a node with a value counts; a number or date column
// is read as text too.
bool blogPostText(const CNodeSet& posts, int post, const kvr::string_lowercase& name, std::string& out)
{
    std::vector<std::string> values;
    if (!velk::attributes::hasValue(posts, post, name) ||
        !velk::attributes::getValues(posts, post, name, values))
        return false;
    // Only the first value is used when a post holds several, so a post adds at most one language
    // or one date.
    out = values.front();
    return true;
}

}  // namespace

// ---------------------------------------------------------------- local helpers

namespace local {

// Returns false and leaves the counts alone for a post without a language. The callers ignore the
// result, so the counts can add up to less than the number of posts.
bool addLanguage(const CNodeSet& posts, int post, velk::reports::HistogramData<std::string>& counts)
{
    std::string language;
    if (!blogPostText(posts, post, blog::attribute::POST_LANGUAGE, language)) return false;
    ++counts[language];
    return true;
}

// Appends the date as text in post order and keeps duplicates. The list is unsorted until the
// caller sorts it.
bool getPostDate(const CNodeSet& posts, int post, std::vector<std::string>& dates)
{
    std::string date;
    if (!blogPostText(posts, post, blog::attribute::POST_DATE, date)) return false;
    dates.push_back(date);
    return true;
}

// Returns the key with the highest count, or an empty string for an empty histogram. Only a
// strictly larger count replaces the current key, so the first one visited wins a tie: with de 2,
// en 5, fr 5 visited in that order the result is en.
std::string getLargestKey(const velk::reports::HistogramData<std::string>& counts)
{
    std::string key;
    unsigned largest = 0;
    bool any = false;
    for (const auto& entry : counts) {
        // The flag makes the first entry win whatever its count is; comparing with the initial 0
        // alone would pass over an entry counted 0.
        if (!any || entry.second > largest) {
            key = entry.first;
            largest = entry.second;
            any = true;
        }
    }
    return key;
}

}  // namespace local

// ---------------------------------------------------------------- set-up

CReportBlog::CReportBlog(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_)
{
}

CReportBlog::~CReportBlog() = default;

void CReportBlog::parseParameters()
{
    // Cleared first, so that parsing again replaces the list instead of adding to it. Without the
    // parameter the list stays empty and appendText leaves out the whole detail section.
    blogsites.clear();
    const TiXmlElement* parameter = getParameter("blogsites", false);
    if (parameter == nullptr) return;
    // The name of the child elements is not checked: any child element is read as a blog site
    // through its id attribute.
    for (const TiXmlElement* site = parameter->FirstChildElement(); site != nullptr;
         site = site->NextSiblingElement())
        blogsites.push_back(kvr::xml::Attribute(site, "id", true));
}

void CReportBlog::init(CNetCache& cache)
{
    CReport::init(cache);
    const Network& network = cache.net();

    // The members are reused from one network to the next, so they are emptied before counting.
    // Otherwise a network without posts would show the languages of the one before it.
    languages.clear();
    const auto posts = network.getNodeSet(blog::nodeset::POST, false);
    if (posts != network.nodeSets.end()) {
        const int count = static_cast<int>(posts->nodeIds.size());
        for (int post = 0; post < count; ++post) local::addLanguage(*posts, post, languages);
    }

    // Both vectors stay empty when the graph is absent. printBlogsiteDetail relies on that, as it
    // tests the vector's size before it reads a count.
    bloggersPerBlogsite.clear();
    blogsitesPerBlogger.clear();
    const auto links = network.getGraph(blog::network::DERIVED_BLOGGER_TO_BLOGSITE, false);
    if (links != network.graphs.end()) {
        // Links are counted, not weighed.
        matrix::rowcolsum(*links, false, blogsitesPerBlogger, bloggersPerBlogsite);
    }

    // The members hold just the network handled last, so a copy is stored per cache. This lets
    // several networks be initialised before the first one is printed.
    NetworkCounts& kept = countsByNetwork[&cache];
    kept.languages = languages;
    kept.bloggersPerBlogsite = bloggersPerBlogsite;
    kept.blogsitesPerBlogger = blogsitesPerBlogger;
}

void CReportBlog::close(CNetCache& cache)
{
    // The key is a bare address that means nothing once the cache is gone, so the entry is dropped
    // here.
    countsByNetwork.erase(&cache);
    CReportRankedEntity::close(cache);
}

// ---------------------------------------------------------------- document

void CReportBlog::appendText(CNetCache& cache, OutStream& stream)
{
    // Brings back the counts of this very network, since init may have run for another one in the
    // meantime. This must come before any printing that uses the three members.
    const auto kept = countsByNetwork.find(&cache);
    if (kept != countsByNetwork.end()) {
        languages = kept->second.languages;
        bloggersPerBlogsite = kept->second.bloggersPerBlogsite;
        blogsitesPerBlogger = kept->second.blogsitesPerBlogger;
    }
    const Network& network = cache.net();

    appendTitle(network.id, stream);
    stream.incrementIndent(1);
    {
        velk::reports::start_section_without_indent section("Nodeset Summary", stream);
        stream.columns("20 20");
        stream.printTitle(OutStream::Title("Nodeset", 1));
        stream.printTitle(OutStream::Title("Size", 1));
        stream.endOfLine();
        for (const CNodeSet& nodeset : network.nodeSets) {
            stream << nodeset.id;
            stream << static_cast<unsigned>(nodeset.nodeIds.size());
            stream.endOfLine();
        }
        stream.clearColumns();
    }
    printSummaryGraphStatistics(cache, stream);
    printLanguageDistributionChart(cache, languages, network.id, stream);
    if (!blogsites.empty()) {
        velk::reports::start_section_or_page section("Blog Site Details", velk::reports::SECTION, stream);
        stream.printParagraph(
            OutStream::Paragraph(80, "Click a blog site link below for more detail on the bloggers and posts for the site."));
        for (const std::string& site : blogsites) {
            // The detail text goes to the child page's own stream, while the reference goes to the
            // parent. The page object has to live across both calls.
            velk::reports::child_page page(*this, "blogsite-" + site, stream);
            printBlogsiteDetail(cache, site, page.getStream());
            page.printReferenceInParent(site);
        }
    }
    printRankedTables(cache, stream);
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportBlog::printSummaryGraphStatistics(CNetCache& cache, OutStream& stream)
{
    const Network& network = cache.net();
    velk::reports::start_section_without_indent section("Network Summary", stream);
    stream.columns("50 10 10 10 10");
    for (const char* title : {"", "Mean", "Min", "Max", "Stddev"}) stream.printTitle(OutStream::Title(title, 1));
    stream.endOfLine();
    // The graph ids are held by reference, so they must outlive this table. The degree direction
    // picks the side that is described: links point at blog sites in the first two rows, hence
    // in-degree, and start at bloggers in the third, hence out-degree.
    const struct {
        const char* label;
        const kvr::GraphID& graph;
        kvr::graphmeasures::EDegreeType degree;
    } rows[] = {
        {"Bloggers per BlogSite", blog::network::DERIVED_BLOGGER_TO_BLOGSITE, kvr::graphmeasures::DEGREE_IN},
        {"Posts per BlogSite", blog::network::POST_TO_BLOGSITE, kvr::graphmeasures::DEGREE_IN},
        {"Posts per Blogger", blog::network::BLOGGER_TO_POST, kvr::graphmeasures::DEGREE_OUT},
    };
    for (const auto& row : rows) {
        const auto graph = network.getGraph(row.graph, false);
        // A network that is not there costs only its own row; the others are still printed.
        if (graph == network.graphs.end()) continue;
        std::vector<float> degrees;
        kvr::graphmeasures::degree(*graph, true, row.degree, degrees);
        const CStatisticsT<float> statistics(degrees);
        stream << std::string(row.label);
        stream.printDecimal(statistics.mean);
        stream.printDecimal(statistics.min);
        stream.printDecimal(statistics.max);
        stream.printDecimal(statistics.stdDev);
        stream.endOfLine();
    }
    stream.clearColumns();
}

void CReportBlog::printLanguageDistributionChart(CNetCache&, const Languages& counts, const std::string& name,
                                                 OutStream& stream)
{
    stream.clearColumns();
    // The chart exists only in HTML output. The columns are cleared before this test, so other
    // formats also leave here without a column layout.
    if (!stream.isHtml()) return;
    stream.printTitle(OutStream::Title("Distribution of languages in Posts", 1));
    stream.endOfLine();
    // A chart with a single bar tells nothing, so one sentence replaces it.
    if (counts.size() == 1) {
        stream.printParagraph(OutStream::Paragraph(80, "All posts are in the same language: " + counts.begin()->first));
        return;
    }
    const velk::reports::CategoryDataset dataset(counts.getNames(), counts.getValues());
    velk::reports::BarChartParameters parameters;
    parameters.xAxisTitle = "Language";
    parameters.yAxisTitle = "Number of posts";
    parameters.width = 800;
    parameters.height = 400;
    // Different names can end up as the same file name part: "a b" and "a_b" both give "a_b". The
    // owner id is therefore built from the raw name, which still tells them apart.
    parameters.fileName =
        uniqueFileName(velk::reports::idOwner({"language", name}),
                       getReport().fileName + "-" + blogChartNamePart(name) + "-post-language-bar-chart.png");
    createHtmlBarChart(dataset, parameters, stream);
}

void CReportBlog::printBlogsiteDetail(CNetCache& cache, const kvr::string_lowercase& blogsite, OutStream& stream)
{
    const Network& network = cache.net();
    const auto sites = network.getNodeSet(blog::nodeset::BLOGSITE, false);
    if (sites == network.nodeSets.end()) return;
    const int site = sites->nodeIndex(blogsite);
    // A negative index means that the id is no node of the blog site set. It must not get further,
    // because the index is used below to pick matrix columns and vector entries.
    if (site < 0) return;

    velk::reports::start_section_or_page page("Details for Blog Site: " + blogsite, velk::reports::PAGE, stream);
    stream.printParagraph(
        OutStream::Paragraph(80, "This page contain more details about the blog site " + blogsite + "."));

    unsigned postCount = 0;
    Languages siteLanguages;
    std::vector<std::string> dates;
    const auto postLinks = network.getGraph(blog::network::POST_TO_BLOGSITE, false);
    // The column test keeps the site's index inside the graph before its column is read.
    if (postLinks != network.graphs.end() && site < postLinks->cols()) {
        const auto posts = network.getNodeSet(postLinks->id.type.source, false);
        std::vector<float> column;
        velk::utils::getColumnVector(*postLinks, site, column);
        for (int post = 0; post < static_cast<int>(column.size()); ++post) {
            if (column[static_cast<std::size_t>(post)] == 0) continue;
            ++postCount;
            // The link has already been counted at this point. A post without a matching node thus
            // still adds to the number of posts, but gives no language or date.
            if (posts == network.nodeSets.end() || post >= static_cast<int>(posts->nodeIds.size())) continue;
            local::addLanguage(*posts, post, siteLanguages);
            local::getPostDate(*posts, post, dates);
        }
    }
    // Sorted as text, so front and back are the first and last date for forms whose text order is
    // also time order, such as "2009-12-31" before "2010-01-02".
    std::sort(dates.begin(), dates.end());

    {
        velk::reports::start_section_without_indent summary("Summary", stream);
        stream.columns("50 20");
        stream << std::string("Number of posts") << postCount;
        stream.endOfLine();
        if (!dates.empty()) {
            stream << std::string("First post date") << dates.front();
            stream.endOfLine();
            stream << std::string("Last post date") << dates.back();
            stream.endOfLine();
        }
        stream << std::string("Number of distinct bloggers");
        // Without a "Blogger x BlogSite" graph covering the site there is no
        // count to show.
        if (static_cast<std::size_t>(site) < bloggersPerBlogsite.size())
            stream.printDecimal(bloggersPerBlogsite[static_cast<std::size_t>(site)]);
        else
            stream << std::string("N/A");
        stream.endOfLine();
        stream << std::string("Number of distinct languages used") << static_cast<unsigned>(siteLanguages.size());
        stream.endOfLine();
        stream << std::string("Most common language") << local::getLargestKey(siteLanguages);
        stream.endOfLine();
        stream.clearColumns();
    }

    if (!siteLanguages.empty())
        printLanguageDistributionChart(cache, siteLanguages, network.id + "-" + std::string(blogsite), stream);

    const auto bloggerLinks = network.getGraph(blog::network::DERIVED_BLOGGER_TO_BLOGSITE, false);
    if (bloggerLinks != network.graphs.end() && site < bloggerLinks->cols()) {
        // No measure is computed here. The values are the site's own column of the graph, one per
        // blogger, and the key only says which measure and graph they are presented as.
        const MeasureKey key(velk::Measure("inDegreeCentrality", bloggerLinks->id));
        MeasureValue value(bloggerLinks->id.type.source);
        velk::utils::getColumnVector(*bloggerLinks, site, value.nodeLevel);
        printRankedMeasure("Bloggers posting the most", "This shows the bloggers that posted the most to this blog.",
                           true, true, cache, value, key, stream);
    }
}

void CReportBlog::printRankedTables(CNetCache& cache, OutStream& stream)
{
    MeasureVec measures;
    getMeasureGroup("keyEntities", measures);
    for (const velk::Measure& measure : measures) printKeyNodes(measure.name, cache, MeasureKey(measure), true, stream);

    const Network& network = cache.net();
    const auto links = network.getGraph(blog::network::DERIVED_BLOGGER_TO_BLOGSITE, false);
    if (links == network.graphs.end()) return;
    const MeasureKey key(velk::Measure("outDegreeCount", links->id));
    MeasureValue value(links->id.type.source);
    // Uses the counts from init, one per row of the graph, so the ranking is by number of linked
    // sites and not by link weight.
    value.nodeLevel = blogsitesPerBlogger;
    printRankedMeasure("Bloggers who post to the most blog sites (out-degree centrality)",
                       "This shows the bloggers that posted to most distinct blogs.", true, true, cache, value, key,
                       stream);
}
