// Which local patterns a report looks for, read from its "patterns"
// parameter, and the paragraphs that describe each pattern.

#include <tinyxml.h>

#include <cmath>
#include <limits>

#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/reports/local_patterns/velkreports_local_patterns.h"

namespace {

using velk::utils::OutStream;

// Truncated toward zero; values beyond int (and NaN) are held at its ends
// (NaN at 0) rather than overflowing the conversion.
int localPatternsTruncate(float value)
{
    // NaN has to be caught first: both range tests below compare false for it, so it would fall
    // through to the cast, whose result is undefined for NaN.
    if (std::isnan(value)) return 0;
    // The largest int, 2147483647, has no exact float and rounds up to 2147483648. Testing with >=
    // therefore catches that first value that no longer fits; the next float below it, 2147483520,
    // still converts.
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    // The smallest int is a power of two and exact as a float, so equality here returns the same
    // number the cast would give.
    if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The number is read as a double, narrowed to float and only then truncated, and the default takes
// the same route. "3.9" gives 3, while text such as "2.9999999999" already rounds to 3 as a float
// and gives 3. Above 16777216 a float can't hold every whole number, so 16777217 comes back as
// 16777216.
int localPatternsInt(const TiXmlElement* element, const char* name, int defaultValue)
{
    return localPatternsTruncate(static_cast<float>(parseAttributeNumber(element, name, defaultValue)));
}

// Every paragraph printed by the functions below goes through here, so they all share the same
// first argument and a layout change is made in one place.
void localPatternsParagraph(OutStream& stream, const std::string& text)
{
    stream.printParagraph(OutStream::Paragraph(80, text));
}

std::string localPatternsIntText(int value)
{
    return kvr::util::toString(value);
}

std::string localPatternsRealText(double value)
{
    return kvr::util::toString(value);
}

// Shared by the barbell, club and ball-and-chain printers, which keeps the three thresholds in the
// same order and wording. The chain printer doesn't use it because it shows the chain length
// alone.
void localPatternsBallAndChainThresholds(const velk::reports::local_patterns::BallAndChainParameters& parameters,
                                         OutStream& stream)
{
    localPatternsParagraph(stream, "Minimum chain length = " + localPatternsIntText(parameters.minChainLength));
    localPatternsParagraph(stream, "Minimum ball size = " + localPatternsIntText(parameters.minBallSize));
    localPatternsParagraph(stream, "Minimum ball density = " + localPatternsRealText(parameters.minBallDensity));
}

}  // namespace

double parseAttributeNumber(const TiXmlElement* element, const std::string& name, double defaultValue)
{
    const std::string text = kvr::xml::Attribute(element, name, false);
    if (text.empty()) return defaultValue;
    return kvr::util::toDouble(text);
}

namespace velk {
namespace reports {
namespace local_patterns {

// These strings are fixed identifiers rather than display text. A value without a case falls out
// of the switch to the last return, so a new pattern needs a case both here and in
// printPatternParameters.
std::string getPatternStringId(EPattern pattern)
{
    switch (pattern) {
        case CLIQUE: return "patternClique";
        case HIDDEN_CLIQUE: return "patternHiddenClique";
        case CYCLE: return "patternCycle";
        case STAR: return "patternStar";
        case BARBELL: return "patternBarbell";
        case CHAIN: return "patternChain";
        case CLUB: return "patternClub";
        case CHECKERBOARD: return "patternCheckerboard";
    }
    return "patternUnknown";
}

// The presence of a child element is what switches a pattern on; its attributes only tune it, so
// an empty "clique" element enables cliques with a minimum size of 3. Only the first child of each
// name is read and repeats are ignored. Where an element is absent, its record keeps the state it
// had before the call, apart from the spanning tree. A null element changes nothing at all.
void PatternParameters::parse(const TiXmlElement* element)
{
    if (element == nullptr) return;

    // A missing attribute takes the value after the element name; some
    // differ from the record's defaults.
    if (const TiXmlElement* child = element->FirstChildElement("clique")) {
        clique.enabled = true;
        clique.minSize = localPatternsInt(child, "minSize", 3);
    }
    if (const TiXmlElement* child = element->FirstChildElement("hiddenClique")) {
        hiddenClique.enabled = true;
        hiddenClique.minSize = localPatternsInt(child, "minSize", 3);
    }
    if (const TiXmlElement* child = element->FirstChildElement("cluster")) {
        cluster.enabled = true;
        cluster.minSize = localPatternsInt(child, "minSize", 3);
        cluster.minDensity = parseAttributeNumber(child, "minDensity", 1.0);
    }
    if (const TiXmlElement* child = element->FirstChildElement("cycle")) {
        cycle.enabled = true;
        // The defaults here are the values the record already holds, so a cycle element that gives
        // only "minSize" leaves the upper bound as it was.
        cycle.minSize = localPatternsInt(child, "minSize", cycle.minSize);
        cycle.maxSize = localPatternsInt(child, "maxSize", cycle.maxSize);
    }
    if (const TiXmlElement* child = element->FirstChildElement("checkerboard")) {
        checkerboard.enabled = true;
        // The tile size counts neighbours without the centre. The cap on the number of tiles,
        // maxTiles, isn't read from the element, so getCheckerboard works with whatever the record
        // holds.
        checkerboard.minTileSize = localPatternsInt(child, "minTileSize", 2);
        checkerboard.minTileDensity = parseAttributeNumber(child, "minTileDensity", 0.9);
        checkerboard.minTiles = localPatternsInt(child, "minTiles", 2);
    }
    if (const TiXmlElement* child = element->FirstChildElement("star")) {
        star.enabled = true;
        star.minSize = localPatternsInt(child, "minSize", 3);
    }
    if (const TiXmlElement* child = element->FirstChildElement("ballAndChain")) {
        ballAndChain.enabled = true;
        ballAndChain.minBallSize = localPatternsInt(child, "minBallSize", ballAndChain.minBallSize);
        // A density below 1.0 makes getNeighborhood grow the ball beyond a clique; at 1.0 or more
        // the ball is the clique alone.
        ballAndChain.minBallDensity = parseAttributeNumber(child, "minBallDensity", ballAndChain.minBallDensity);
        ballAndChain.minChainLength = localPatternsInt(child, "minChainLength", ballAndChain.minChainLength);
    }
    // Assigned in both cases, so this flag also goes back to false when the element is absent.
    minimumSpanningTree.enabled = element->FirstChildElement("minimumSpanningTree") != nullptr;
}

// Barbell, chain and club are three outcomes of one search and so print from the same ballAndChain
// record. The cluster, ball-and-chain and spanning tree printers have no pattern value here and
// must be called directly. A value without a case prints nothing.
void printPatternParameters(EPattern pattern, const PatternParameters& parameters, OutStream& stream)
{
    switch (pattern) {
        case CLIQUE: printCliqueParameters(parameters.clique, stream); break;
        case HIDDEN_CLIQUE: printHiddenCliqueParameters(parameters.hiddenClique, stream); break;
        case CYCLE: printCycleParameters(parameters.cycle, stream); break;
        case STAR: printStarParameters(parameters.star, stream); break;
        case BARBELL: printBarbellParameters(parameters.ballAndChain, stream); break;
        case CHAIN: printChainParameters(parameters.ballAndChain, stream); break;
        case CLUB: printClubParameters(parameters.ballAndChain, stream); break;
        case CHECKERBOARD: printCheckerboardParameters(parameters.checkerboard, stream); break;
    }
}

// Like the other printers, this shows the record as it stands and doesn't look at its enabled
// flag; choosing which patterns to describe is up to the caller.
void printCliqueParameters(const CliqueParameters& parameters, OutStream& stream)
{
    localPatternsParagraph(stream, "A clique is a pattern in which all nodes are linked together.");
    localPatternsParagraph(stream, "Minimum clique size = " + localPatternsIntText(parameters.minSize));
}

// In the search this size is compared with the nodes the two overlapping cliques share, not with
// the whole pattern. A minimum of 3 therefore means hidden cliques of at least 5 nodes: 3 shared
// ones and the two ends of the hidden link.
void printHiddenCliqueParameters(const HiddenCliqueParameters& parameters, OutStream& stream)
{
    localPatternsParagraph(
        stream,
        "The hidden clique pattern consists of two cliques that nearly completely overlap but that lack a single "
        "link between them to form a combined, larger clique. This missing link is called a hidden link, and the "
        "two nodes of the link are both said to have a hidden link.");
    localPatternsParagraph(stream, "Minimum clique size = " + localPatternsIntText(parameters.minSize));
}

void printStarParameters(const StarParameters& parameters, OutStream& stream)
{
    localPatternsParagraph(stream,
                           "The star pattern consists of a central node, the ego node, with its direct neighbors "
                           "who in turn are not connected amongs themselves.");
    // The size counts the ego as well as its neighbours, because getStar puts the ego into the
    // star's node list.
    localPatternsParagraph(stream, "Minimum star size = " + localPatternsIntText(parameters.minSize));
}

void printCheckerboardParameters(const CheckerboardParameters& parameters, OutStream& stream)
{
    localPatternsParagraph(
        stream,
        "The checkerboard or butterfly pattern consists of a central node with two or more tightly connected sets "
        "of neighbors called tiles or wings. There are no connections between nodes in different tiles/wings. The "
        "central node is the only shared node between tiles, e.g. the butterfly body.");
    localPatternsParagraph(stream, "Minimum number of tiles/wings = " + localPatternsIntText(parameters.minTiles));
    localPatternsParagraph(stream, "Minimum tile density = " + localPatternsRealText(parameters.minTileDensity));
}

// Length is counted in links, as in classifyChains, which subtracts one from the number of chain
// nodes. A minimum chain length of 2 thus asks for at least 3 nodes.
void printChainParameters(const BallAndChainParameters& parameters, OutStream& stream)
{
    localPatternsParagraph(stream,
                           "A chain is a sequence of 2 or more nodes such that interior nodes have exactly 2 links "
                           "that tie them into the chain.");
    localPatternsParagraph(stream, "Minimum chain length = " + localPatternsIntText(parameters.minChainLength));
}

void printBarbellParameters(const BallAndChainParameters& parameters, OutStream& stream)
{
    localPatternsParagraph(
        stream,
        "A barbell is a densely connected ball of nodes, a chain of one or more nodes, and another densely "
        "connected ball of nodes. The balls at either end have no nodes in common, but there can be a path "
        "between them that is not along the chain.");
    // The ball size printed here counts the chain's end node too, since each ball is built around
    // that node and contains it.
    localPatternsBallAndChainThresholds(parameters, stream);
}

void printClubParameters(const BallAndChainParameters& parameters, OutStream& stream)
{
    localPatternsParagraph(stream,
                           "A club (a.k.a one-sided barbell) is a densely connected ball of nodes attached to a "
                           "chain of nodes.");
    localPatternsBallAndChainThresholds(parameters, stream);
}

void printCycleParameters(const CycleParameters& parameters, OutStream& stream)
{
    localPatternsParagraph(
        stream,
        "A cycle is a sequence of at least 4 nodes that start and end with the same node, such that a node is not "
        "repeated and the nodes in the cycles are only connected through the cycle.  Examples include a "
        "call-chain and a rumor circle.");
    localPatternsParagraph(stream, "Minimum cycle size = " + localPatternsIntText(parameters.minSize));
    localPatternsParagraph(stream, "Maximum cycle size = " + localPatternsIntText(parameters.maxSize));
}

// With a minimum density of 1.0, the value parse uses when the attribute is missing, the
// description's special case applies: all nodes must be linked.
void printClusterParameters(const ClusterParameters& parameters, OutStream& stream)
{
    localPatternsParagraph(stream,
                           "A cluster is a pattern in which the nodes are densely connected. If they are fully "
                           "connected, then they form the special case of a clique.");
    localPatternsParagraph(stream, "Minimum cluster size = " + localPatternsIntText(parameters.minSize));
    localPatternsParagraph(stream, "Minimum cluster density = " + localPatternsRealText(parameters.minDensity));
}

void printBallAndChainParameters(const BallAndChainParameters& parameters, OutStream& stream)
{
    localPatternsParagraph(
        stream,
        "A chain is a sequence of 2 or more nodes such that interior nodes have exactly 2 links that tie them into "
        "the chain, and the first and last nodes have no neighbors in common. If the neighbors of the first or "
        "last ball are densely connected, then they form balls.");
    localPatternsBallAndChainThresholds(parameters, stream);
}

// The record is unnamed because no threshold is printed; the parameter keeps the signature in line
// with the other printers. As a worked case of the text, 7 nodes in components of 4 and 3 give two
// trees with 3 and 2 links, 5 in all.
void printMinimumSpanningTreeParameters(const MinimumSpanningTreeParameters&, OutStream& stream)
{
    localPatternsParagraph(
        stream,
        "A Minimum Spanning Tree for a connected, undirected network of size N is a set of N-1 links from the "
        "network that connect all the nodes, and that do so with minimum cost. The cost is the total sum of the "
        "link values in the tree. There can be multiple minimum spanning trees.");
    localPatternsParagraph(stream,
                           "If the network is not connected, then a minimum spanning tree is found for each "
                           "component. For each component, its size and the cost of its minimum spanning tree is "
                           "reported below.");
}

}  // namespace local_patterns
}  // namespace reports
}  // namespace velk
