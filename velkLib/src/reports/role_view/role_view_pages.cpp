// The role-view report's runs (one network, two, a series), the ego report
// and its pages.

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "kelvra/netops/sub_network.h"
#include "kelvra/progress.h"
#include "kelvra/string_utils.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/role_view/velkreports_role_view.h"
#include "velk/script/velk_script_loader.h"

using velk::utils::OutStream;
using role_view::EgoNetCache;

namespace {

const char* const kRoleViewLinkTitle = "Click a link to see the analysis for a node:";

std::string rvpLower(const std::string& text)
{
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Ids and types of node sets may differ in case between networks, so this file compares them
// through here and not with ==.
bool rvpSameText(const std::string& a, const std::string& b) { return rvpLower(a) == rvpLower(b); }

// Without a listener nobody can cancel, so the answer is false and the run goes on to its end.
bool rvpCancelled(const CReport& report)
{
    return report.progressListener != nullptr && report.progressListener->isCancelled();
}

void rvpProgress(const CReport& report, const std::string& message)
{
    if (report.progressListener != nullptr) report.progressListener->setIndeterminate(message, true);
}

// The iterator and index only satisfy the signature of the lookup; the caller learns just whether
// the ego is there.
bool rvpHoldsEgo(const CReport::Network& network, const kvr::netalgs::Ego& ego)
{
    CReport::Network::NodeSetsConstIterator nodeset;
    int index = -1;
    return kvr::netalgs::getEgoNode(network, ego, nodeset, index);
}

// The ego's node set as the network names it (the ego's own id when absent).
kvr::NodeSetID rvpEgoNodeset(const CReport::Network& network, const kvr::netalgs::Ego& ego)
{
    // Passing false makes a failed lookup come back as the end iterator, which the next line
    // tests. Using the network's own id matters because page titles and graph lookups are built
    // from it.
    const auto nodeset = network.getNodeSet(ego.nodeset, false);
    return nodeset == network.nodeSets.end() ? ego.nodeset : nodeset->id;
}

std::string rvpNodeId(const kvr::netalgs::Ego& ego) { return std::string(ego.node); }

// Leaves the stream one level deeper, so the links to the node pages that follow are indented
// under the title.
void rvpLinkTitle(CReport& report, const std::string& title, OutStream& stream)
{
    report.appendTitle(title, stream);
    stream.incrementIndent(1);
    stream.printTitle(OutStream::Title(kRoleViewLinkTitle, 1));
}

}  // namespace

// ---------------------------------------------------------------- runs

void CReportRoleView::printSingleReport(CNetCache& cache, OutStream& stream)
{
    // A single ego is reported straight into the stream. From two on, the stream becomes a list of
    // links and each ego gets a child page.
    const bool pages = egos.size() >= 2;
    if (pages) rvpLinkTitle(*this, cache.net().id, stream);
    for (const kvr::netalgs::Ego& ego : egos) {
        // Cancelling leaves at once, before the footer; it is checked per ego because setting up a
        // cache and its pages is the long part.
        if (rvpCancelled(*this)) return;
        // This has to come before the cache is built, since EgoNetCache::initialize() uses the
        // ego's node set without a further check. The other egos are still reported.
        if (!rvpHoldsEgo(cache.net(), ego)) {
            // A whole line: a text stream's column width would cut the id.
            stream.printLine("The node " + rvpNodeId(ego) + " does not exist in the network.");
            continue;
        }
        // Each ego needs a fresh copy, because initialize() rearranges the network and adds or
        // renames the union graph. The cache passed in must stay as it was for the next ego.
        EgoNetCache egoCache(ego, cache);
        egoCache.initialize();
        if (!pages) {
            printEgoReport(egoCache, ego, stream);
            continue;
        }
        // Network id and ego together form the page name, so the pages of different egos do not
        // overwrite each other. The page object has to live until its report has been written.
        velk::reports::child_page page(*this, kvr::netalgs::getEgoNodeName(cache.net(), ego),
                                       cache.net().id + "-" + ego.toString(), stream);
        printEgoReport(egoCache, ego, page.getStream());
    }
    appendFooter(stream);
}

void CReportRoleView::printComparisonReport(CNetCache& first, CNetCache& second, OutStream& stream)
{
    const bool pages = egos.size() >= 2;
    if (pages) rvpLinkTitle(*this, first.net().id + ", " + second.net().id, stream);
    for (const kvr::netalgs::Ego& ego : egos) {
        if (rvpCancelled(*this)) return;
        // Points to the first network that lacks the ego, or is null when both hold it. If it is
        // absent from both, only the first network is named in the message.
        const CNetCache* missing = !rvpHoldsEgo(first.net(), ego)    ? &first
                                   : !rvpHoldsEgo(second.net(), ego) ? &second
                                                                     : nullptr;
        // A comparison needs both sides, so an ego missing from either network is skipped
        // entirely.
        if (missing != nullptr) {
            stream.printLine("The node " + rvpNodeId(ego) + " does not exist in network " + missing->net().id + ".");
            continue;
        }
        EgoNetCache firstCache(ego, first);
        firstCache.initialize();
        EgoNetCache secondCache(ego, second);
        secondCache.initialize();
        if (!pages) {
            printEgoReport(firstCache, secondCache, ego, stream);
            continue;
        }
        velk::reports::child_page page(*this, kvr::netalgs::getEgoNodeName(first.net(), ego),
                                       "comparison-" + ego.toString(), stream);
        printEgoReport(firstCache, secondCache, ego, page.getStream());
    }
    appendFooter(stream);
}

void CReportRoleView::printMultiReport(OutStream& stream)
{
    const bool pages = egos.size() >= 2;
    if (pages) {
        stream.setIndent(1);
        std::string title;
        // A long series is named by its length, such as "8 time periods" for eight networks; up to
        // seven are listed by their ids.
        if (getVelkScriptLoader().getNetworkCount() > 7) {
            title = std::to_string(getNumberOfNetworks()) + " time periods";
        } else {
            const std::vector<std::string> ids = getNetworkIds();
            title = velk::utils::createCommaSeparatedString(ids.begin(), ids.end(), 10);
        }
        rvpLinkTitle(*this, title, stream);
    }
    for (const kvr::netalgs::Ego& ego : egos) {
        if (rvpCancelled(*this)) return;
        // The unique pointers own the caches, while the list beside it only borrows them for the
        // report functions. Holding them by pointer keeps the addresses valid when the vector
        // grows, and declaring owned first makes it outlive the list.
        std::vector<std::unique_ptr<EgoNetCache> > owned;
        EgoNetCaches caches;
        for (CMutableNetCache& period : thirds.periodCaches) {
            // Periods without the ego are left out, so a position in caches is not a period
            // number: an ego present in periods 2 and 3 has period 2 at position 0.
            if (!rvpHoldsEgo(period.net(), ego)) continue;
            owned.push_back(std::make_unique<EgoNetCache>(ego, period));
            owned.back()->initialize();
            caches.push_back(owned.back().get());
        }
        // An ego found in no period is passed over without a message, and the code below can count
        // on at least one cache.
        if (caches.empty()) continue;
        if (!pages) {
            printEgoReport(caches, ego, stream);
            continue;
        }
        // The title uses the node's name from the earliest period that holds it.
        velk::reports::child_page page(*this, kvr::netalgs::getEgoNodeName(caches.get(0).net(), ego),
                                       "multi-" + ego.toString(), stream);
        printEgoReport(caches, ego, page.getStream());
    }
    appendFooter(stream);
}

// ---------------------------------------------------------------- ego reports

void CReportRoleView::printEgoReport(EgoNetCache& cache, const kvr::netalgs::Ego& ego, OutStream& stream)
{
    // The header and the overall sections work on a list of caches, so the single cache is wrapped
    // in a list of one.
    EgoNetCaches caches(cache);
    role_view::printEgoReportHeader(*this, caches, ego, stream);
    velk::reports::start_section section(stream);
    introductionSection(cache, stream);
    const kvr::NodeSetID egoNodeset = rvpEgoNodeset(cache.net(), ego);
    const std::string node = rvpNodeId(ego);
    const kvr::GraphID square(egoNodeset, egoNodeset, "");
    // Asks the ego network and not the full one, which by now carries the union graph. The ego
    // network was extracted before the union was made, so it shows whether an original square
    // graph is there.
    if (cache.egoNetwork.getGraph(square, false) != cache.egoNetwork.graphs.end()) {
        rvpProgress(*this, "Creating " + std::string(egoNodeset.id) + " analysis for " + node + "...");
        velk::reports::child_page page(*this, velk::reports::capitalize(egoNodeset.id) + " Analysis",
                                       cache.net().id + "-unimodal-" + ego.toString(), stream);
        printUnimodalPage(cache, ego, page.getStream());
    }
    // The ids are copied first because the page functions get the cache as non-const; the loop
    // then holds no iterator into its network while they run.
    std::vector<kvr::NodeSetID> candidates;
    for (const CNodeSet& nodeset : cache.net().nodeSets) candidates.push_back(nodeset.id);
    for (const kvr::NodeSetID& candidate : candidates) {
        if (rvpCancelled(*this)) return;
        // The ego's own node set has already had its page above.
        if (rvpSameText(candidate.id, egoNodeset.id)) continue;
        // One direction is enough here: initialize() has arranged the bimodal graphs so that the
        // ego's node set forms the rows.
        if (cache.net().getGraph(kvr::GraphID(egoNodeset, candidate, ""), false) == cache.net().graphs.end())
            continue;
        rvpProgress(*this, "Creating " + std::string(candidate.id) + " analysis for " + node + "...");
        velk::reports::child_page page(*this, velk::reports::capitalize(candidate.id) + " Analysis",
                                       cache.net().id + "-" + ego.toString() + "-" + std::string(candidate.id),
                                       stream);
        printBimodalPage(cache, ego, candidate, page.getStream());
    }
    // Passing the cache itself as well selects the one-network form of the position table; the
    // other two reports pass null.
    printOverallSections(caches, &cache, ego, stream);
}

void CReportRoleView::printEgoReport(EgoNetCache& first, EgoNetCache& second, const kvr::netalgs::Ego& ego,
                                     OutStream& stream)
{
    EgoNetCaches caches(first, second);
    role_view::printEgoReportHeader(*this, caches, ego, stream);
    velk::reports::start_section section(stream);
    introductionSection(first, second, stream);
    // The first network decides how the ego's node set is spelled throughout the comparison.
    const kvr::NodeSetID egoNodeset = rvpEgoNodeset(first.net(), ego);
    const std::string node = rvpNodeId(ego);
    if (caches.hasGraph(kvr::GraphID(egoNodeset, egoNodeset, ""))) {
        rvpProgress(*this, "Creating " + std::string(egoNodeset.id) + " analysis for " + node + "...");
        velk::reports::child_page page(*this, velk::reports::capitalize(egoNodeset.id) + " Analysis",
                                       first.net().id + "-unimodal-" + ego.toString(), stream);
        printUnimodalPage(first, second, ego, page.getStream());
    }
    kvr::VectorSet<kvr::NodeSetID> candidates;
    caches.getAllNodesets(candidates);
    for (const kvr::NodeSetID& candidate : candidates.items) {
        if (rvpCancelled(*this)) return;
        if (rvpSameText(candidate.id, egoNodeset.id)) continue;
        // A link in either network is enough for a page, so a node set that is connected in only
        // one of them still appears.
        if (!velk::netcache::hasIncidentGraph(first, candidate) && !velk::netcache::hasIncidentGraph(second, candidate))
            continue;
        rvpProgress(*this, "Creating " + std::string(candidate.id) + " analysis for " + node + "...");
        velk::reports::child_page page(*this, velk::reports::capitalize(candidate.id) + " Analysis",
                                       ego.toString() + "-" + std::string(candidate.id), stream);
        printBimodalPage(caches, ego, candidate, page.getStream());
    }
    printOverallSections(caches, nullptr, ego, stream);
}

void CReportRoleView::printEgoReport(EgoNetCaches& caches, const kvr::netalgs::Ego& ego, OutStream& stream)
{
    // The code below reads position 0 and the position size() - 1, neither of which exists in an
    // empty list.
    if (caches.empty()) return;
    role_view::printEgoReportHeader(*this, caches, ego, stream);
    velk::reports::start_section section(stream);
    // The introduction describes the node as it is in the latest period, while the id of its node
    // set comes from the earliest.
    introductionSection(caches.get(static_cast<int>(caches.size()) - 1), stream);
    const kvr::NodeSetID egoNodeset = rvpEgoNodeset(caches.get(0).net(), ego);
    const std::string node = rvpNodeId(ego);
    if (caches.hasGraph(kvr::GraphID(egoNodeset, egoNodeset, ""))) {
        rvpProgress(*this, "Creating " + std::string(egoNodeset.id) + " analysis for " + node + "...");
        velk::reports::child_page page(*this, velk::reports::capitalize(egoNodeset.id) + " Analysis",
                                       "multi-unimodal-" + ego.toString(), stream);
        printUnimodalPage(caches, ego, page.getStream());
    }
    kvr::VectorSet<kvr::NodeSetID> candidates;
    caches.getAllNodesets(candidates);
    for (const kvr::NodeSetID& candidate : candidates.items) {
        if (rvpCancelled(*this)) return;
        if (rvpSameText(candidate.id, egoNodeset.id)) continue;
        bool incident = false;
        // One period with a graph for this node set is enough; once found, the remaining caches
        // are no longer queried.
        for (EgoNetCache* cache : caches) incident = incident || velk::netcache::hasIncidentGraph(*cache, candidate);
        if (!incident) continue;
        rvpProgress(*this, "Creating " + std::string(candidate.id) + " analysis for " + node + "...");
        velk::reports::child_page page(*this, velk::reports::capitalize(candidate.id) + " Analysis",
                                       ego.toString() + "-" + std::string(candidate.id), stream);
        printBimodalPage(caches, ego, candidate, page.getStream());
    }
    printOverallSections(caches, nullptr, ego, stream);
}

// Writes the sections that cover all node sets at once, shared by the three ego reports. The list
// must not be empty, and single is either null or the one cache in it.
void CReportRoleView::printOverallSections(EgoNetCaches& caches, EgoNetCache* single, const kvr::netalgs::Ego& ego,
                                           OutStream& stream)
{
    rvpProgress(*this, "Computing overall analysis for " + rvpNodeId(ego) + "...");
    EgoNetCache& first = caches.get(0);
    EgoMeasures measures;
    // The measures are chosen from the first network and then shown for all of them, so the rows
    // of the table are the same for each network.
    getOverallMeasures(first, ego, measures);
    if (single != nullptr)
        networkPositionSection(*single, ego, measures, stream);
    else
        networkPositionSection(caches, ego, measures, stream);
    sizeSection(caches, ego, stream);
    similarNodeSection(caches, ego, stream);
    sharedNodeSection(caches, ego, stream);
    const kvr::NodeSetID egoNodeset = rvpEgoNodeset(first.net(), ego);
    // The type is tested and not the id, so a node set called "Staff" of type Agent gets this
    // section too.
    if (rvpSameText(egoNodeset.type, "agent")) mobilizationPotentialSection(caches, ego, stream);
}

void CReportRoleView::introductionSection(EgoNetCache& cache, OutStream& stream)
{
    // Only HTML output can place the image beside the attributes. The table has to stay open while
    // both panes are written, and the return keeps the attributes from being printed a second time
    // below.
    if (stream.isHtml()) {
        velk::reports::borderless_table table("70 70", stream);
        createNodeImagePane(cache, stream);
        createAttributePane(cache, stream);
        return;
    }
    createAttributePane(cache, stream);
}

void CReportRoleView::introductionSection(EgoNetCache& first, EgoNetCache& second, OutStream& stream)
{
    if (stream.isHtml()) {
        velk::reports::borderless_table table("70 70", stream);
        // One image is shown, that of the first network; the attribute pane next to it covers
        // both.
        createNodeImagePane(first, stream);
        createAttributePane(first, second, stream);
        return;
    }
    createAttributePane(first, second, stream);
}

// ---------------------------------------------------------------- pages

bool CReportRoleView::printStartOfPage(EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                       const kvr::NodeSetID& nodeset, OutStream& stream)
{
    role_view::printSectionTitle(*this, kvr::netalgs::getEgoNodeName(cache.net(), ego),
                                 velk::reports::capitalize(nodeset.id) + " Analysis", stream);
    // Raises the indent for the whole page and does not lower it again. The page functions each
    // undo this once at their end, also when the result is false.
    stream.incrementIndent(1);
    stream.printParagraph(OutStream::Paragraph(80, role_view::getPageDescription(nodeset)));
    velk::reports::printReferenceToParent(*this, stream);
    // False means that the explanation has been printed and the analysis sections should be left
    // out.
    return printStartOfPagePicture(cache, ego, nodeset, stream);
}

bool CReportRoleView::printStartOfPage(EgoNetCache& first, EgoNetCache& second, const kvr::netalgs::Ego& ego,
                                       const kvr::NodeSetID& nodeset, OutStream& stream)
{
    role_view::printSectionTitle(*this, kvr::netalgs::getEgoNodeName(first.net(), ego),
                                 velk::reports::capitalize(nodeset.id) + " Analysis", stream);
    stream.incrementIndent(1);
    stream.printParagraph(OutStream::Paragraph(80, role_view::getPageDescription(nodeset)));
    velk::reports::printReferenceToParent(*this, stream);
    // The two results are ignored on purpose of the layout: a network without the graph gets its
    // paragraph where the picture would be, and the page goes on with both networks.
    printStartOfPagePicture(first, ego, nodeset, stream);
    printStartOfPagePicture(second, ego, nodeset, stream);
    return true;
}

// Reports whether the ego's node set has a graph to the given one, and prints either a short
// explanation or the picture. True does not mean that a picture was drawn, only that there is data
// for the sections that follow.
bool CReportRoleView::printStartOfPagePicture(EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                              const kvr::NodeSetID& nodeset, OutStream& stream)
{
    const kvr::NodeSetID egoNodeset = rvpEgoNodeset(cache.net(), ego);
    // The empty graph id makes this a lookup by type alone, so any graph between the two node sets
    // will do.
    if (cache.net().getGraph(kvr::GraphID(egoNodeset, nodeset, ""), false) == cache.net().graphs.end()) {
        stream.printParagraph(OutStream::Paragraph(80, "There is no network of the type " +
                                                           std::string(egoNodeset.id) + " x " +
                                                           std::string(nodeset.id) + "."));
        return false;
    }
    // Node sets not chosen for pictures skip the drawing but still return true, so their tables
    // appear.
    if (picture.isPictureNodeset(nodeset)) {
        EgoNetworkPicture pagePicture;
        pagePicture.nodesets.insert(nodeset);
        // Has to go with the insert above: the picture is to show this one node set and not all of
        // them.
        pagePicture.useAllNodesets = false;
        createVisualizationSection(cache, pagePicture, "", stream);
    }
    return true;
}

void CReportRoleView::printUnimodalPage(EgoNetCache& cache, const kvr::netalgs::Ego& ego, OutStream& stream)
{
    const kvr::NodeSetID egoNodeset = rvpEgoNodeset(cache.net(), ego);
    if (printStartOfPage(cache, ego, egoNodeset, stream)) {
        EgoMeasures measures;
        getUnimodalMeasures(cache, ego, measures);
        networkPositionSection(cache, ego, measures, stream);
        coverageAnalysisSection(cache, ego, egoNodeset, stream);
        // Position and coverage take the cache itself, whereas the similar and shared node
        // sections expect a list.
        EgoNetCaches caches(cache);
        similarNodeSection(caches, ego, egoNodeset, stream);
        sharedNodeSection(caches, ego, egoNodeset, stream);
    }
    // Stands outside the if because printStartOfPage() has raised the indent in both cases.
    stream.decrementIndent(1);
}

void CReportRoleView::printUnimodalPage(EgoNetCache& first, EgoNetCache& second, const kvr::netalgs::Ego& ego,
                                        OutStream& stream)
{
    const kvr::NodeSetID egoNodeset = rvpEgoNodeset(first.net(), ego);
    // The result needs no test, as the form for two networks returns true in every case.
    printStartOfPage(first, second, ego, egoNodeset, stream);
    EgoMeasures measures;
    getUnimodalMeasures(first, ego, measures);
    networkPositionSection(first, second, ego, measures, stream);
    EgoNetCaches caches(first, second);
    coverageAnalysisSection(caches, ego, egoNodeset, stream);
    similarNodeSection(caches, ego, egoNodeset, stream);
    sharedNodeSection(caches, ego, egoNodeset, stream);
    stream.decrementIndent(1);
}

void CReportRoleView::printUnimodalPage(EgoNetCaches& caches, const kvr::netalgs::Ego& ego, OutStream& stream)
{
    if (caches.empty()) return;
    // The latest period supplies the picture and the node set's name, while the list of measures
    // below comes from the earliest.
    EgoNetCache& last = caches.get(static_cast<int>(caches.size()) - 1);
    const kvr::NodeSetID egoNodeset = rvpEgoNodeset(last.net(), ego);
    if (printStartOfPage(last, ego, egoNodeset, stream)) {
        EgoMeasures measures;
        getUnimodalMeasures(caches.get(0), ego, measures);
        networkPositionSection(caches, ego, measures, stream);
        coverageAnalysisSection(caches, ego, egoNodeset, stream);
        similarNodeSection(caches, ego, egoNodeset, stream);
        sharedNodeSection(caches, ego, egoNodeset, stream);
    }
    stream.decrementIndent(1);
}

void CReportRoleView::printBimodalPage(EgoNetCache& cache, const kvr::netalgs::Ego& ego, const kvr::NodeSetID& other,
                                       OutStream& stream)
{
    // The graph between the ego's node set and the other one must exist for any section; without
    // it the page consists of title, description, link and explanation.
    if (printStartOfPage(cache, ego, other, stream)) {
        EgoMeasures measures;
        getBimodalMeasures(cache, ego, other, measures);
        networkPositionSection(cache, ego, measures, stream);
        coverageAnalysisSection(cache, ego, other, stream);
        // Chosen by type, ignoring case, and at most one of the two applies. These extra sections
        // belong to the one-network page; the form for several networks has no such step.
        if (rvpSameText(other.type, "resource"))
            resourceAnalysisSection(cache, ego, other, stream);
        else if (rvpSameText(other.type, "location"))
            printGeospatialPictures(cache, ego, other, stream);
        EgoNetCaches caches(cache);
        similarNodeSection(caches, ego, other, stream);
        sharedNodeSection(caches, ego, other, stream);
    }
    stream.decrementIndent(1);
}

// Serves both the comparison, with two caches, and the series with any number of them.
void CReportRoleView::printBimodalPage(EgoNetCaches& caches, const kvr::netalgs::Ego& ego,
                                       const kvr::NodeSetID& other, OutStream& stream)
{
    if (caches.empty()) return;
    // The last network decides about the whole page: in a comparison that is the second one. If it
    // has no graph to the other node set, only the explanation is printed, whatever the earlier
    // networks hold.
    if (printStartOfPage(caches.get(static_cast<int>(caches.size()) - 1), ego, other, stream)) {
        EgoMeasures measures;
        // Taken from the first network, so the choice of measures does not change from one network
        // column to the next.
        getBimodalMeasures(caches.get(0), ego, other, measures);
        networkPositionSection(caches, ego, measures, stream);
        coverageAnalysisSection(caches, ego, other, stream);
        similarNodeSection(caches, ego, other, stream);
        sharedNodeSection(caches, ego, other, stream);
    }
    stream.decrementIndent(1);
}
